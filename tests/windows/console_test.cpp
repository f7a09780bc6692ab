// The Windows player's console: the lines it prints end in CR LF, and the
// tests read them back only when they all do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "child_process.h"
#include "player_command.h"
#include "temp_dir.h"

namespace windows_test {
namespace {

namespace fs = std::filesystem;

// The Windows player's console lines, as it wrote them: each ends in CR LF,
// the echo of a CR LF session file included.
TEST(WindowsConsole, LinesEndInCrLf) {
    const test_support::TempDir dir;
    const fs::path work = dir.path() / "work";
    fs::create_directory(work);
    std::ofstream(work / "s.txt", std::ios::binary) << "# lf\n1 0 200+10/50\r\n# cr lf\r\n";
    test_support::ChildOptions options;
    options.stdoutPath = (dir.path() / "stdout").string();
    const test_support::ChildResult r = test_support::Player(TONO_RUN_PATH).run({"-W", "s.txt"}, work, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test_support::readFile(dir.path() / "stdout"), "# lf\r\n   1        0 0 200+10/50\r\n# cr lf\r\n");
}

struct ConsoleCase {
    const char* name;
    std::string written;  // what a Windows console program wrote
    std::string read;     // what the tests compare
};

// The tests see a Windows player's lines with LF ends only if every line
// really ended in CR LF there.
TEST(WindowsConsole, ReadBackOnlyFromCrLfLines) {
    const ConsoleCase cases[] = {
        {"CrLfLines", "a\r\nb\r\n", "a\nb\n"},
        {"NoLineEnd", "a", "a"},
        {"LoneCarriageReturnStays", "a\rb\r\n", "a\rb\n"},
        {"BareLineFeedMarked", "a\r\nb\n", "[a line ends in a bare line feed]\na\r\nb\n"},
        {"BareLineFeedFirst", "\n", "[a line ends in a bare line feed]\n\n"},
    };
    for (const ConsoleCase& c : cases) EXPECT_EQ(test_support::fromWindowsConsole(c.written), c.read) << c.name;
}

}  // namespace
}  // namespace windows_test
