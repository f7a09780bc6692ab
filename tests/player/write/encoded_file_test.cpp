// "-W -o FILE" in the compressed formats: FLAC holds exactly out.wav's
// frames, the lossy formats keep each ear's tone, any format but WAV holds a
// session of any length, and a full file system or a stop leaves a file
// that a reader accepts.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "case_name.h"
#include "player_run.h"
#include "sound_expect.h"
#include "wav_expect.h"
#include "zoverar.h"

namespace player_test {
namespace {

namespace fs = std::filesystem;

// Two channels that slide against each other: every frame differs from the
// one before, in both ears.
const std::string slidingSession = "1 0 200+10/40\n2 0 ~330-6/20\n1 1500 ~150+4/30\n2 2500 -\n";

TEST(EncodedFile, FlacDecodesToExactlyTheWavFrames) {
    Sandbox box;
    box.write("s.txt", slidingSession);
    ASSERT_EQ(box.run({"-W", "s.txt"}).status, 0);
    const SoundContent wav = readSound(box.work() / "out.wav");
    ASSERT_TRUE(wav.opened) << wav.error;
    // One thread renders in blocks through the context itself; several hand
    // out chunks of their own.
    for (const char* threads : {"1", "3"}) {
        SCOPED_TRACE(threads);
        const RunResult r = box.run({"-W", "--threads", threads, "-o", "s.flac", "s.txt"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const SoundContent flac = readSound(box.work() / "s.flac");
        ASSERT_TRUE(flac.opened) << flac.error;
        EXPECT_EQ(flac.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
        EXPECT_EQ(flac.channels, 2);
        EXPECT_EQ(flac.rate, 44100);
        EXPECT_EQ(flac.headerFrames, 2500 * 44 + 8800);
        EXPECT_TRUE(flac.samples == wav.samples) << "decoded " << flac.frames() << " frames of " << wav.frames();
    }
}

struct ToneCase {
    const char* name;
    const char* file;
    int format;
    int rate;
    friend void PrintTo(const ToneCase& c, std::ostream* os) { *os << c.name; }
};

class EncodedTone : public testing::TestWithParam<ToneCase> {
protected:
    Sandbox box;
};

// 200 Hz with a 10 Hz beat at 40 %: 205 Hz on the left and 195 Hz on the
// right. The beat lives in the difference between the ears, so each ear must
// keep its own tone and get none of the other's.
TEST_P(EncodedTone, KeepsEachEarsTone) {
    const ToneCase& c = GetParam();
    box.write("tone.txt", "1 0 200+10/40\n2 2000 -\n");  // 2.2 s
    const RunResult r = box.run({"-W", "-o", c.file, "tone.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    const SoundContent sound = readSound(box.work() / c.file);
    ASSERT_TRUE(sound.opened) << sound.error;
    EXPECT_EQ(sound.format, c.format);
    EXPECT_EQ(sound.channels, 2);
    ASSERT_EQ(sound.rate, c.rate);
    // The session's length, 96800 frames at 44100 a second.
    const double expected = 96800.0 * c.rate / 44100.0;
    EXPECT_NEAR(static_cast<double>(sound.frames()), expected, 1.0);
    EXPECT_EQ(sound.headerFrames, static_cast<long long>(sound.frames()));

    // One second from 0.5 s on: away from the edges a codec may soften.
    const auto rate = static_cast<std::size_t>(c.rate);
    const auto measure = [&](int ear, double f) { return strength(sound.samples, ear, rate / 2, rate, c.rate, f); };
    constexpr int left = 0, right = 1;
    // A sine of 40 % of full scale, 13107, has a strength of half that.
    constexpr double full = 13107 / 2.0;
    EXPECT_NEAR(measure(left, 205), full, 0.03 * full);
    EXPECT_NEAR(measure(right, 195), full, 0.03 * full);
    EXPECT_LT(measure(left, 195), 0.01 * full);
    EXPECT_LT(measure(right, 205), 0.01 * full);
}

INSTANTIATE_TEST_SUITE_P(EncodedFile, EncodedTone,
                         testing::Values(ToneCase{"Flac", "tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100},
                                         ToneCase{"Vorbis", "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100},
                                         ToneCase{"Opus", "tone.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000},
                                         ToneCase{"Mp3", "tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
                                                  44100}),
                         CaseName{});

// Seven hours, more than a WAV header can count: a tone at the start and at
// the end, silence between. Every frame of the FLAC file is checked: the
// tones against the library's own render of the same events, the silence
// against the zeros a silent session renders to.
TEST(EncodedFile, SevenHourSessionInFlacHoldsEveryFrame) {
    Sandbox box;
    box.write("night.txt", "1 0 200+10/40\n1 1000 -\n1 25199000 300+4/20\n");
    constexpr int64_t silenceFrom = 1000 * 44, silenceTo = int64_t{25199000} * 44;
    constexpr int32_t frames = 25199000 * 44 + 8800;  // 1108764800
    const RunResult r = box.run({"-W", "-o", "night.flac", "night.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    tono_ctx* ctx = tono_init(44100);
    for (const auto& [time, spec] : {std::pair{0, "200+10/40"}, {1000, "-"}, {25199000, "300+4/20"}})
        ASSERT_EQ(tono_set(ctx, 1, time * 44, 0, spec), nullptr);
    ditherAsInNewProcess();
    tono_worker* reference = tono_worker_new(ctx);

    SF_INFO info{};
    SNDFILE* file = sf_open((box.work() / "night.flac").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.frames, frames);
    constexpr int32_t piece = 1 << 20;
    std::vector<int16_t> decoded(2 * piece), expected(2 * piece);
    int64_t at = 0;
    for (;;) {
        const sf_count_t got = sf_readf_short(file, decoded.data(), piece);
        if (got <= 0) break;
        const auto n = static_cast<int32_t>(got);
        if (at >= silenceFrom && at + n <= silenceTo) {
            std::fill_n(expected.begin(), 2 * n, int16_t{0});
        } else {
            tono_worker_seek(reference, static_cast<int32_t>(at));
            tono_worker_gen(reference, expected.data(), n);
        }
        const auto [mismatch, _] = std::mismatch(decoded.begin(), decoded.begin() + 2 * n, expected.begin());
        if (mismatch != decoded.begin() + 2 * n) {
            ADD_FAILURE() << "first differing frame: " << at + (mismatch - decoded.begin()) / 2;
            break;
        }
        at += n;
    }
    sf_close(file);
    EXPECT_EQ(at, frames);
    tono_worker_free(reference);
    tono_term(ctx);
}

TEST(EncodedFile, CannotCreate) {
    Sandbox box;
    box.write("s.txt", "1 0 -\n");
    const RunResult r = box.run({"-W", "-o", "no/such/dir/s.flac", "s.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "   1        0 0 -\n");
    EXPECT_EQ(r.err, "Can't create no/such/dir/s.flac: No such file or directory\n");
}

// A FIFO takes the stream as it comes, which only WAV is written as: the
// name's extension does not count there.
TEST(EncodedFile, FifoWithAnExtensionStaysWav) {
    Sandbox box;
    box.write("s.txt", "1 0 200+10/40\n");
    ASSERT_EQ(box.run({"-W", "s.txt"}).status, 0);
    const std::string wav = box.read("out.wav");

    const fs::path pipe = box.work() / ".." / "stream.flac";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        std::ifstream in(pipe, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    const RunResult r = box.run({"-W", "-o", "../stream.flac", "s.txt"});
    // Should the player never have opened the FIFO, the reader still waits
    // for a writer: this one lets it go.
    const int unblock = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0) close(unblock);
    reader.join();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(received == wav) << received.size() << " bytes, not out.wav's " << wav.size();
}

struct FullCase {
    const char* name;
    const char* file;
    friend void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }
};

// A minute of two sliding channels, far more than the file system takes.
const std::string minuteSession = "1 0 200+10/40\n2 0 ~330-6/20\n1 30000 ~150+4/30\n2 60000 -\n";
constexpr std::size_t minuteFrames = 60000 * 44 + 8800;

// The file system fills up at 20 kB: the run ends with a message that names
// the file and the reason, and what was written stays readable: the
// session's start.
class EncodedFull : public testing::TestWithParam<FullCase> {
protected:
    Sandbox box;
};

TEST_P(EncodedFull, LeavesAReadableStart) {
    const FullCase& c = GetParam();
    box.write("s.txt", minuteSession);
    RunOptions options;
    options.fileSizeLimit = 20000;
    const RunResult r = box.run({"-W", "-o", c.file, "s.txt"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("Write error on ") + c.file + ": File too large\n");

    EXPECT_LE(fs::file_size(box.work() / c.file), 20000u);
    const SoundContent sound = readSound(box.work() / c.file);
    ASSERT_TRUE(sound.opened) << sound.error;
    EXPECT_GT(sound.frames(), 0u);
    EXPECT_LT(sound.frames(), minuteFrames);
}

INSTANTIATE_TEST_SUITE_P(EncodedFile, EncodedFull,
                         testing::Values(FullCase{"Flac", "s.flac"}, FullCase{"Vorbis", "s.ogg"},
                                         FullCase{"Opus", "s.opus"}, FullCase{"Mp3", "s.mp3"}),
                         CaseName{});

// The FLAC frames that stay are exactly the start of out.wav's.
TEST(EncodedFile, FullFlacHoldsTheWavsStart) {
    Sandbox box;
    box.write("s.txt", minuteSession);
    ASSERT_EQ(box.run({"-W", "s.txt"}).status, 0);
    const SoundContent wav = readSound(box.work() / "out.wav");
    RunOptions options;
    options.fileSizeLimit = 100000;
    ASSERT_EQ(box.run({"-W", "-o", "s.flac", "s.txt"}, options).status, 1);
    const SoundContent flac = readSound(box.work() / "s.flac");
    ASSERT_TRUE(flac.opened) << flac.error;
    ASSERT_GT(flac.frames(), 44100u);
    ASSERT_LT(flac.frames(), wav.frames());
    EXPECT_TRUE(std::equal(flac.samples.begin(), flac.samples.end(), wav.samples.begin()));
}

}  // namespace
}  // namespace player_test
