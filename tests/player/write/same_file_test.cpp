// The player never writes over its session file: when the output is the
// session file itself, by whatever name or link, the run is refused before
// anything is read or written, and the file stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "case_name.h"
#include "player_run.h"

namespace player_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* session = "# the user's work\n1 0 ~200+10/30\n1 5000 -\n";

enum class Link { none, hard, symbolic };

struct SameFileCase {
    const char* name;
    const char* sessionName;  // the file that holds the session
    Link link;                // made from "other" to the session file
    std::vector<std::string> args;
    bool sessionOnStandardInput;
    const char* message;
    friend void PrintTo(const SameFileCase& c, std::ostream* os) { *os << c.name; }
};

class SameFile : public testing::TestWithParam<SameFileCase> {
protected:
    Sandbox box;
};

TEST_P(SameFile, IsRefusedWithTheFileIntact) {
    const SameFileCase& c = GetParam();
    // Wine (8.0) answers no file query on the standard handles that a Linux
    // parent hands over (GetFileInformationByHandle fails with an invalid
    // handle), so there the Windows player cannot know its input; on
    // Windows these are file handles like any other.
    if (c.sessionOnStandardInput && playerOnWindows())
        GTEST_SKIP() << "wine's inherited standard handles answer no file queries";
    box.write(c.sessionName, session);
    if (c.link == Link::hard) fs::create_hard_link(box.work() / c.sessionName, box.work() / "other");
    if (c.link == Link::symbolic) fs::create_symlink(c.sessionName, box.work() / "other");
    RunOptions options;
    if (c.sessionOnStandardInput) options.stdinPath = (box.work() / c.sessionName).string();
    const RunResult r = box.run(c.args, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(box.read(c.sessionName), session);
    // Nothing else was written either.
    std::size_t files = 0;
    for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator(box.work())) ++files;
    EXPECT_EQ(files, c.link == Link::none ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Player, SameFile,
    testing::Values(
        SameFileCase{"InputNamedOutWav", "out.wav", Link::none, {"-W", "out.wav"}, false,
                     "Can't write out.wav: it is the session file out.wav"},
        SameFileCase{"OutputNamesTheInput", "s.txt", Link::none, {"-W", "-o", "s.txt", "s.txt"}, false,
                     "Can't write s.txt: it is the session file s.txt"},
        SameFileCase{"AnotherSpellingOfThePath", "s.txt", Link::none, {"-o", "../work/./s.txt", "s.txt"}, false,
                     "Can't write ../work/./s.txt: it is the session file s.txt"},
        SameFileCase{"HardLink", "s.txt", Link::hard, {"-W", "--output", "other", "s.txt"}, false,
                     "Can't write other: it is the session file s.txt"},
        SameFileCase{"SymbolicLink", "s.txt", Link::symbolic, {"-W", "-o", "other", "s.txt"}, false,
                     "Can't write other: it is the session file s.txt"},
        SameFileCase{"StandardInputFromTheOutput", "out.wav", Link::none, {"-W", "-"}, true,
                     "Can't write out.wav: it is the session file on standard input"}),
    CaseName{});

// The same bytes in another file are another file: out.wav holding a copy
// of the session is written over as always.
TEST(SameFile, ACopyIsWrittenOver) {
    Sandbox box;
    box.write("s.txt", session);
    box.write("out.wav", session);
    const RunResult r = box.run({"-W", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(box.read("s.txt"), session);
    EXPECT_EQ(box.read("out.wav").substr(0, 4), "RIFF");
}

// A plot file is an output too.
TEST(SameFile, PlotOverTheSessionIsRefused) {
    Sandbox box;
    box.write("s.png", session);
    const RunResult r = box.run({"--plot", "s.png", "s.png"});
    if (r.err.rfind("Can't plot:", 0) == 0) GTEST_SKIP() << "this tono-run draws no plots";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Can't write plot file s.png: it is the session file s.png\n");
    EXPECT_EQ(box.read("s.png"), session);
}

}  // namespace
}  // namespace player_test
