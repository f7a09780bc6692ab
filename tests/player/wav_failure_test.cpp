// "-W" when out.wav cannot be made, cannot be filled, or would be too long
// for its header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "case_name.h"
#include "player_run.h"
#include "wav_expect.h"

namespace player_test {
namespace {

namespace fs = std::filesystem;

bool isWriteFailure(const std::string& err) { return err == "Write error\n" || err == "Write failed in close\n"; }

TEST(WavFailure, CannotCreate) {
    Sandbox box;
    box.write("s.txt", "1 0 -\n");
    fs::create_directory(box.work() / "out.wav");
    const RunResult r = box.run({"-W", "s.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "   1        0 0 -\n");
    EXPECT_EQ(r.err, "Can't create out.wav\n");
}

TEST(WavFailure, FullDevice) {
    Sandbox box;
    box.write("s.txt", "1 0 200+10/50\n");
    fs::create_symlink("/dev/full", box.work() / "out.wav");
    const RunResult r = box.run({"-W", "s.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(isWriteFailure(r.err)) << r.err;
}

struct FillCase {
    const char* name;
    std::string file;
    uint32_t frames;       // the sequence's full length
    long long limit;       // where the file system "fills up", in bytes
    friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
};

// The file system fills up at `limit` bytes: the run ends with a write
// failure, and the partial file stays as far as it got, its header giving
// the full length. Which message comes depends on where in the standard
// library's buffering the failing write falls.
class FileSystemFull : public testing::TestWithParam<FillCase> {
protected:
    Sandbox box;
};

TEST_P(FileSystemFull, PartialFileStays) {
    const FillCase& c = GetParam();
    box.write("s.txt", c.file);
    RunOptions options;
    options.fileSizeLimit = c.limit;
    const RunResult r = box.run({"-W", "s.txt"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(isWriteFailure(r.err)) << r.err;

    const std::string bytes = box.read("out.wav");
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(c.limit));
    const std::string header = expectedHeader(c.frames);
    EXPECT_EQ(bytes.substr(0, 44), header.substr(0, std::min<std::size_t>(44, bytes.size())));
}

INSTANTIATE_TEST_SUITE_P(
    WavFailure, FileSystemFull,
    testing::Values(FillCase{"InTheHeader", "", 8800, 20},
                    FillCase{"InTheFirstBlock", "", 8800, 10044},
                    FillCase{"AfterTheFirstBlock", "", 8800, 44 + 32768},
                    FillCase{"InTheLastBlock", "", 8800, 35244 - 100},
                    // The longest sequence a header can describe: 24403023 ms
                    // x 44 + 8800 = 1073741812 frames, RIFF size 4294967284.
                    FillCase{"LongestWav", "1 24403023 -\n", 1073741812, 100000}),
    CaseName{});

// One file millisecond more and the RIFF size would pass 32 bits: refused
// before out.wav is created, so an earlier one stays as it was.
TEST(WavFailure, TooLongForHeaderLeavesOldFile) {
    Sandbox box;
    box.write("s.txt", "1 24403024 -\n");
    box.write("out.wav", "earlier");
    const RunResult r = box.run({"-W", "s.txt"}, guardedAgainstHugeFiles());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "   1 24403024 0 -\n");
    EXPECT_EQ(r.err, "Sequence too long for out.wav: 1073741856 frames, at most 1073741814\n");
    EXPECT_EQ(box.read("out.wav"), "earlier");
}

// The echo is the run's record: losing it fails the run before any output
// is made.
TEST(WavFailure, StandardOutputLost) {
    Sandbox box;
    box.write("s.txt", "1 0 -\n");
    RunOptions options;
    options.stdoutPath = "/dev/full";
    const RunResult r = box.run({"-W", "s.txt"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Write error on standard output\n");
    EXPECT_FALSE(box.exists("out.wav"));
}

}  // namespace
}  // namespace player_test
