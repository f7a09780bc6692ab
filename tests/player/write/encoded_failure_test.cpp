// "-W -o FILE" in a compressed format when a write fails: on a file system
// that fills up, and after one failed write that the next would have
// overcome. Either way the run ends with one message, and the file reads,
// to strict decoders, as the session's start: no frame cut in half, no hole,
// a FLAC header that counts the samples there are.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "child_process.h"
#include "player_run.h"
#include "small_file_system.h"
#include "sound_expect.h"

namespace player_test {
namespace {

namespace fs = std::filesystem;

// A minute of two sliding channels: well over the bytes either failure
// lets through, in every format.
const std::string minuteSession = "1 0 200+10/40\n2 0 ~330-6/20\n1 30000 ~150+4/30\n2 60000 -\n";
constexpr std::size_t minuteFrames = 60000 * 44 + 8800;

enum class Container { flac, ogg, mp3 };

struct FormatCase {
    const char* name;
    const char* file;
    Container container;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

const auto formats = testing::Values(FormatCase{"Flac", "s.flac", Container::flac},
                                     FormatCase{"Vorbis", "s.ogg", Container::ogg},
                                     FormatCase{"Opus", "s.opus", Container::ogg},
                                     FormatCase{"Mp3", "s.mp3", Container::mp3});

// Runs a checking tool on `file`: what it printed, both streams together,
// and its status.
test_support::ChildResult check(const char* tool, std::vector<std::string> args, const fs::path& file) {
    args.push_back(file.string());
    return test_support::runChild(tool, args, file.parent_path());
}

// The samples per channel that a FLAC file's STREAMINFO claims.
unsigned long long flacClaimedSamples(const fs::path& file) {
    const std::string bytes = test_support::readFile(file);
    if (bytes.size() < 26) return ~0ull;
    unsigned long long samples = static_cast<unsigned char>(bytes[21]) & 0x0Fu;
    for (std::size_t i = 22; i < 26; ++i) samples = (samples << 8) | static_cast<unsigned char>(bytes[i]);
    return samples;
}

// The lines of `text` that hold `word`, but none of `allowed`.
std::vector<std::string> linesWith(const std::string& text, const char* word, const std::vector<std::string>& allowed) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(word) == std::string::npos) continue;
        bool harmless = false;
        for (const std::string& a : allowed) harmless = harmless || line.find(a) != std::string::npos;
        if (!harmless) found.push_back(line);
    }
    return found;
}

// The file must be a whole, shorter file of its format: a strict decoder
// finds no fault in it, and a reader gets a part of the session out of it.
void expectWholeFile(const fs::path& file, Container container) {
    const SoundContent sound = readSound(file);
    ASSERT_TRUE(sound.opened) << sound.error;
    EXPECT_GT(sound.frames(), 0u);
    EXPECT_LT(sound.frames(), minuteFrames);
    switch (container) {
        case Container::flac: {
            if (std::string(FLAC_PATH) == "-") GTEST_SKIP() << "no flac program to test the file with";
            const auto r = check(FLAC_PATH, {"-t", "-s"}, file);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(flacClaimedSamples(file), sound.frames());
            break;
        }
        case Container::ogg: {
            if (std::string(OGGINFO_PATH) == "-") GTEST_SKIP() << "no ogginfo program to test the file with";
            const auto r = check(OGGINFO_PATH, {}, file);
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            EXPECT_EQ(linesWith(r.out + r.err, "WARNING", {}), std::vector<std::string>{}) << r.out;
            EXPECT_EQ(linesWith(r.out + r.err, "ERROR", {}), std::vector<std::string>{}) << r.out;
            break;
        }
        case Container::mp3: {
            if (std::string(MP3VAL_PATH) == "-") GTEST_SKIP() << "no mp3val program to test the file with";
            const auto r = check(MP3VAL_PATH, {}, file);
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            // The encoder fills in the table of contents of a variable-rate
            // file, and never a tag, only at the end of a run that succeeds.
            EXPECT_EQ(linesWith(r.out + r.err, "WARNING", {"No supported tags", "no VBR header"}),
                      std::vector<std::string>{})
                << r.out;
            break;
        }
    }
}

class FullFileSystem : public SmallFileSystemFixture<testing::TestWithParam<FormatCase>> {
protected:
    FullFileSystem() : SmallFileSystemFixture("128k") {}
};

TEST_P(FullFileSystem, LeavesAWholeShorterFile) {
    const FormatCase& c = GetParam();
    box.write("s.txt", minuteSession);
    const std::string name = std::string("../small/") + c.file;
    const RunResult r = box.run({"-W", "-o", name, "s.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Write error on " + name + ": No space left on device\n");
    expectWholeFile(mountPoint / c.file, c.container);
}

INSTANTIATE_TEST_SUITE_P(EncodedFailure, FullFileSystem, formats, CaseName{});

// Runs the player with the write to `file` that carries it past `at` bytes
// failing with EIO. The library runs ahead of the sanitizers' runtimes,
// which must be told to accept it.
RunOptions failingWrite(const char* file, std::size_t at) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return test_support::withEnvironment(
        {std::string("LD_PRELOAD=") + FAILING_WRITE_PATH, std::string("ZOVERAR_FAILING_FILE=/") + file,
         "ZOVERAR_FAILING_AT=" + std::to_string(at),
         std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"});
}

// One write fails with EIO, 60 kB into the file, and the writes after it
// would go through: the file must not take them, which would leave a hole.
class OneFailedWrite : public testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override {
        if (playerOnWindows()) GTEST_SKIP() << "a write failure is injected into Linux players only";
    }
    Sandbox box;
};

TEST_P(OneFailedWrite, LeavesAWholeShorterFile) {
    const FormatCase& c = GetParam();
    box.write("s.txt", minuteSession);
    const RunResult r = box.run({"-W", "-o", c.file, "s.txt"}, failingWrite(c.file, 60000));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("Write error on ") + c.file + ": Input/output error\n");
    EXPECT_LE(fs::file_size(box.work() / c.file), 60000u);
    expectWholeFile(box.work() / c.file, c.container);
}

// The last write of a FLAC file rewrites its header, after every frame: when
// that fails, every frame stays, the short last one too, and the header
// must count them all. The MD5 the encoder did not get to write is unknown.
TEST(EncodedFailure, FlacHeaderNotRewrittenKeepsEveryFrame) {
    if (playerOnWindows()) GTEST_SKIP() << "a write failure is injected into Linux players only";
    Sandbox box;
    box.write("s.txt", minuteSession);
    ASSERT_EQ(box.run({"-W", "-o", "whole.flac", "s.txt"}).status, 0);
    const std::size_t size = static_cast<std::size_t>(fs::file_size(box.work() / "whole.flac"));
    const RunResult r = box.run({"-W", "-o", "s.flac", "s.txt"}, failingWrite("s.flac", size));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Write error on s.flac: Input/output error\n");

    const SoundContent whole = readSound(box.work() / "whole.flac");
    const SoundContent flac = readSound(box.work() / "s.flac");
    ASSERT_TRUE(flac.opened) << flac.error;
    EXPECT_EQ(flac.frames(), minuteFrames);
    EXPECT_TRUE(flac.samples == whole.samples);
    EXPECT_EQ(flacClaimedSamples(box.work() / "s.flac"), minuteFrames);
    const std::string md5 = test_support::readFile(box.work() / "s.flac").substr(26, 16);
    EXPECT_EQ(md5, std::string(16, '\0'));
}

INSTANTIATE_TEST_SUITE_P(EncodedFailure, OneFailedWrite, formats, CaseName{});

// A file that ends within its metadata keeps the blocks that are whole, the
// last of them marked as the last: a FLAC file of no samples.
TEST(EncodedFailure, FlacCutInItsMetadataReadsAsEmpty) {
    if (std::string(FLAC_PATH) == "-") GTEST_SKIP() << "no flac program to test the file with";
    Sandbox box;
    box.write("s.txt", minuteSession);
    RunOptions options;
    // Past STREAMINFO, within the next block; the echo, which the limit
    // would cut short too, is left out.
    options.fileSizeLimit = 60;
    const RunResult r = box.run({"-q", "-W", "-o", "s.flac", "s.txt"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Write error on s.flac: File too large\n");
    EXPECT_EQ(fs::file_size(box.work() / "s.flac"), 42u);
    const auto flac = check(FLAC_PATH, {"-t", "-s"}, box.work() / "s.flac");
    EXPECT_EQ(flac.status, 0) << flac.err;
    EXPECT_EQ(flacClaimedSamples(box.work() / "s.flac"), 0u);
}

}  // namespace
}  // namespace player_test
