// The Windows player against this machine's: for every example session,
// with LF line ends and with CR LF, the same echo, the same exit status and
// out.wav byte for byte the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "player_command.h"
#include "temp_dir.h"

namespace windows_test {
namespace {

namespace fs = std::filesystem;

// Where two files' bytes first differ, for a message that finds it.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // Only the length both strings share is compared, so the search stays inside the shorter one.
    // If one is a prefix of the other, 44 bytes against 100 say, the reported position is 44,
    // where the shorter ends.
    const auto common = static_cast<std::ptrdiff_t>(std::min(actual.size(), expected.size()));
    const auto at = std::mismatch(actual.begin(), actual.begin() + common, expected.begin()).first - actual.begin();
    return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                         << ", first difference at byte " << at;
}

struct Session {
    std::string name;  // the example's file name
    bool crLf;         // run from a copy with CR LF line ends
    // GoogleTest finds this by argument-dependent lookup and uses it to print the parameter of a
    // failing test.
    friend void PrintTo(const Session& s, std::ostream* os) { *os << s.name << (s.crLf ? " (CR LF)" : ""); }
};

std::vector<Session> sessions() {
    std::vector<Session> list;
    for (const fs::directory_entry& e : fs::directory_iterator(EXAMPLES_DIR)) {
        if (e.path().extension() != ".txt") continue;
        list.push_back({e.path().filename().string(), false});
        list.push_back({e.path().filename().string(), true});
    }
    // Directory iteration has no specified order, so sorting keeps the test order repeatable. As
    // false sorts before true, the LF run of a name comes before its CR LF run.
    std::sort(list.begin(), list.end(), [](const Session& a, const Session& b) {
        return a.name != b.name ? a.name < b.name : a.crLf < b.crLf;
    });
    return list;
}

class SameOutput : public ::testing::TestWithParam<Session> {};

TEST_P(SameOutput, AsOnThisMachine) {
    const Session& s = GetParam();
    const std::string session = test_support::readFile(fs::path(EXAMPLES_DIR) / s.name);
    ASSERT_FALSE(session.empty());
    const test_support::TempDir dir;
    // Both runs leave an out.wav in their working directory, so each gets its own. The session
    // keeps the same name in both, which lets the arguments be identical.
    const fs::path here = dir.path() / "here", windows = dir.path() / "windows";
    fs::create_directory(here);
    fs::create_directory(windows);
    std::ofstream(here / s.name, std::ios::binary) << session;
    // Only the Windows copy changes its line ends. The reference run reads the example's text
    // unchanged, so a CR LF case also checks that line ends alter neither echo nor sound.
    std::ofstream(windows / s.name, std::ios::binary) << (s.crLf ? test_support::withCrLf(session) : session);

    const test_support::Player player(TONO_RUN_PATH);
    ASSERT_TRUE(player.onWindows()) << "no Windows player named in " << test_support::windowsPlayerVariable;
    const test_support::ChildResult expected = test_support::runChild(TONO_RUN_PATH, {"-W", s.name}, here);
    // The reference must succeed before anything is compared with it, hence an assertion that ends
    // the test.
    ASSERT_EQ(expected.status, 0) << expected.err;
    const test_support::ChildResult actual = player.run({"-W", s.name}, windows);
    EXPECT_EQ(actual.status, 0);
    EXPECT_EQ(actual.err, "");
    EXPECT_EQ(actual.out, expected.out);
    EXPECT_TRUE(sameBytes(test_support::readFile(windows / "out.wav"), test_support::readFile(here / "out.wav")));
}

// GoogleTest wants unique names of letters, digits and underscores: quick-start.txt gives
// quick_start and quick_start_CrLf. Examples whose stems differ only in punctuation would collide.
std::string caseName(const ::testing::TestParamInfo<Session>& info) {
    std::string name = fs::path(info.param.name).stem().string() + (info.param.crLf ? "_CrLf" : "");
    // The cast matters because isalnum is undefined for negative char values other than EOF.
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, SameOutput, ::testing::ValuesIn(sessions()), caseName);

}  // namespace
}  // namespace windows_test
