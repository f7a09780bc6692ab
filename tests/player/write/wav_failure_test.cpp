// "-W" when out.wav cannot be made, cannot be filled, or would be too long
// for its header.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "case_name.h"
#include "player_run.h"
#include "small_file_system.h"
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
    uint32_t frames;  // the sequence's full length
    long long limit;  // where the file system "fills up", in bytes
    uint32_t kept;    // the whole frames that fit below the limit
    friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
};

// The file system fills up at `limit` bytes: the run ends with "Write
// error", and the partial file stays, cut back to the whole frames it holds,
// with a header that says so. A header that did not fit stays as far as it
// got, and claims no frame: a file's header grows with the frames that have
// landed.
class FileSystemFull : public testing::TestWithParam<FillCase> {
protected:
    Sandbox box;
};

TEST_P(FileSystemFull, PartialFileTellsItsLength) {
    const FillCase& c = GetParam();
    box.write("s.txt", c.file);
    RunOptions options;
    options.fileSizeLimit = c.limit;
    const RunResult r = box.run({"-W", "s.txt"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Write error\n");

    const std::string bytes = box.read("out.wav");
    if (c.limit < 44) {
        EXPECT_EQ(bytes, expectedHeader(0).substr(0, static_cast<std::size_t>(c.limit)));
        return;
    }
    ASSERT_EQ(bytes.size(), 44u + 4u * c.kept);
    EXPECT_EQ(bytes.substr(0, 44), expectedHeader(c.kept));
    const WavContent wav = readWav(box.work() / "out.wav");
    ASSERT_TRUE(wav.opened) << wav.error;
    EXPECT_EQ(wav.frames, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    WavFailure, FileSystemFull,
    testing::Values(FillCase{"InTheHeader", "", 8800, 20, 0},
                    FillCase{"RightAfterTheHeader", "", 8800, 44, 0},
                    FillCase{"InTheFirstBlock", "", 8800, 10044, 2500},
                    // A frame cut in half is dropped.
                    FillCase{"InTheMiddleOfAFrame", "", 8800, 10046, 2500},
                    FillCase{"AfterTheFirstBlock", "", 8800, 44 + 32768, 8192},
                    FillCase{"InTheLastBlock", "", 8800, 35244 - 100, 8775},
                    // The longest sequence a header can describe: 24403023 ms
                    // x 44 + 8800 = 1073741812 frames, RIFF size 4294967284.
                    FillCase{"LongestWav", "1 24403023 -\n", 1073741812, 100000, 24989}),
    CaseName{});

// The frames that stay are the sequence's own: the start of the file a
// complete run writes.
TEST(WavFailure, PartialFileHoldsTheSequencesStart) {
    Sandbox box;
    box.write("s.txt", "1 0 200+10/50\n2 100 ~300-4/30\n");
    ASSERT_EQ(box.run({"-W", "s.txt"}).status, 0);
    const std::string whole = box.read("out.wav");
    RunOptions options;
    options.fileSizeLimit = 20000;
    ASSERT_EQ(box.run({"-W", "s.txt"}, options).status, 1);
    const std::string partial = box.read("out.wav");
    ASSERT_EQ(partial.size(), 44u + 4u * 4989u);
    EXPECT_EQ(partial.substr(44), whole.substr(44, partial.size() - 44));
}

class SmallFileSystem : public SmallFileSystemFixture<testing::Test> {
protected:
    SmallFileSystem() : SmallFileSystemFixture("256k") {}
};

TEST_F(SmallFileSystem, PartialFileReadsAsAShorterWav) {
    box.write("s.txt", "1 0 200+10/50\n1 5000 -\n");  // 5.2 s, about 900 KB
    const RunResult r = box.run({"-W", "-o", "../small/full.wav", "s.txt"});
    EXPECT_EQ(r.status, 1);
    // A file that -o names is named, with the reason.
    EXPECT_EQ(r.err, "Write error on ../small/full.wav: No space left on device\n");

    const fs::path file = mountPoint / "full.wav";
    const auto size = static_cast<std::size_t>(fs::file_size(file));
    ASSERT_GT(size, 44u);
    EXPECT_LT(size, 44u + 4u * 228800u);
    const WavContent wav = readWav(file);
    ASSERT_TRUE(wav.opened) << wav.error;
    EXPECT_EQ(44u + 4u * static_cast<std::size_t>(wav.frames), size);
    EXPECT_EQ(wav.samples.size(), 2u * static_cast<std::size_t>(wav.frames));
    // The reader trusts the file's length over a header that claims more;
    // the header must tell it all the same.
    std::ifstream in(file, std::ios::binary);
    const std::string header(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(le32At(header, 4), size - 8);
    EXPECT_EQ(le32At(header, 40), size - 44);
}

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
