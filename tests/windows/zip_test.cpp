// The zip handed to Windows users: one folder with the player, the README
// and the example sessions, the texts with CR LF line ends, and a player
// that runs from where the zip unpacks.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>

#include "child_process.h"
#include "player_command.h"
#include "temp_dir.h"

namespace windows_test {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;

class Zip : public ::testing::Test {
protected:
    void SetUp() override {
        const auto r = test_support::runChild(UNZIP_PATH, {"-q", ZOVERAR_WINDOWS_ZIP, "-d", "."}, dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        folder = dir.path() / fs::path(ZOVERAR_WINDOWS_ZIP).stem();
    }
    test_support::TempDir dir;
    fs::path folder;
};

TEST_F(Zip, HoldsThePlayerTheReadmeAndTheExamples) {
    // Everything in one folder named as the zip is.
    std::set<fs::path> top;
    for (const auto& entry : fs::directory_iterator(dir.path())) top.insert(entry.path().filename());
    EXPECT_EQ(top, std::set<fs::path>{folder.filename()});

    std::set<fs::path> expected = {"tono-run.exe", "README.txt", "examples"};
    // The sessions of the examples' own folder; the Windows player plays no
    // recordings, so the folder of those is left out.
    for (const auto& example : fs::directory_iterator(EXAMPLES_DIR))
        if (example.is_regular_file()) expected.insert(fs::path("examples") / example.path().filename());
    std::set<fs::path> held;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        held.insert(fs::relative(entry.path(), folder));
    EXPECT_EQ(held, expected);

    EXPECT_TRUE(readFile(folder / "tono-run.exe") == readFile(ZOVERAR_WINDOWS_PLAYER)) << "not the built player";
    EXPECT_EQ(readFile(folder / "README.txt"), test_support::withCrLf(readFile(README_PATH)));
    for (const auto& example : fs::directory_iterator(EXAMPLES_DIR)) {
        if (!example.is_regular_file()) continue;
        const fs::path packed = folder / "examples" / example.path().filename();
        EXPECT_EQ(readFile(packed), test_support::withCrLf(readFile(example.path()))) << packed;
    }
}

// Unpacked, its player renders an example from its own folder into the
// same out.wav as this machine's player.
TEST_F(Zip, PlayerRunsWhereItUnpacks) {
    const fs::path exe = folder / "tono-run.exe";
    ASSERT_EQ(setenv(test_support::windowsPlayerVariable, exe.c_str(), 1), 0);
    const test_support::Player player(TONO_RUN_PATH);
    ASSERT_TRUE(player.onWindows());
    const test_support::ChildResult run = player.run({"-W", "examples\\quick-start.txt"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;

    const test_support::TempDir here;
    const std::string example = (fs::path(EXAMPLES_DIR) / "quick-start.txt").string();
    const auto expected = test_support::runChild(TONO_RUN_PATH, {"-W", example}, here.path());
    ASSERT_EQ(expected.status, 0) << expected.err;
    EXPECT_EQ(run.out, expected.out);
    EXPECT_TRUE(readFile(folder / "out.wav") == readFile(here.path() / "out.wav")) << "out.wav differs";
}

}  // namespace
}  // namespace windows_test
