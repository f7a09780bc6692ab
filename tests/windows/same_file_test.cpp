// The Windows player knows a file by its volume and file index, as the C
// runtime's inode, always 0 there, cannot tell: another file is written as
// always, and the session file under a spelling of Windows's own (another
// case, backslashes) is refused with the file intact.
#include <gtest/gtest.h>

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

constexpr const char* session = "1 0 200+10/30\n";

struct SessionDir {
    test_support::TempDir dir;
    fs::path work = dir.path() / "work";

    SessionDir() {
        fs::create_directory(work);
        std::ofstream(work / "s.txt", std::ios::binary) << session;
    }
    test_support::ChildResult operator()(const std::vector<std::string>& args) const {
        return test_support::Player(TONO_RUN_PATH).run(args, work);
    }
};

TEST(WindowsSameFile, AnotherFileIsWritten) {
    const SessionDir run;
    std::ofstream(run.work / "other.wav", std::ios::binary) << "old";
    const test_support::ChildResult r = run({"-o", "other.wav", "s.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test_support::readFile(run.work / "other.wav").substr(0, 4), "RIFF");
}

TEST(WindowsSameFile, TheSessionByAWindowsSpellingIsRefused) {
    for (const char* spelling : {"S.TXT", ".\\s.txt", "..\\work\\S.txt"}) {
        const SessionDir run;
        const test_support::ChildResult r = run({"-o", spelling, "s.txt"});
        EXPECT_EQ(r.status, 1) << spelling;
        EXPECT_EQ(r.err, std::string("Can't write ") + spelling + ": it is the session file s.txt\n");
        EXPECT_EQ(test_support::readFile(run.work / "s.txt"), session) << spelling;
    }
}

}  // namespace
}  // namespace windows_test
