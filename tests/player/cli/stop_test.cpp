// Ctrl-C (SIGINT) and termination requests (SIGTERM) while a session is
// written or played: a clean end with the signal's status, a valid shorter
// WAV file, nothing on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "case_name.h"
#include "jack_server.h"
#include "player_run.h"
#include "running_player.h"
#include "sound_expect.h"
#include "wav_expect.h"

namespace player_test {
namespace {

using namespace std::chrono_literals;
using test_support::JackServer;

// 100 quiet channels from the start: as the long session, an hour of them,
// they take long enough to render that a stop a second in leaves a file of
// some megabytes.
std::string channels() {
    std::string file;
    for (int c = 1; c <= 100; ++c) file += std::to_string(c) + " 0 " + std::to_string(100 + c) + "+4/0.5\n";
    return file;
}
std::string longSession() { return channels() + "1 3600000 -\n"; }
constexpr uint32_t longFrames = 3600000u * 44u + 8800u;

struct SignalCase {
    const char* name;
    int signal;
    int status;
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

const auto signalCases = testing::Values(SignalCase{"Interrupt", SIGINT, 130}, SignalCase{"Terminate", SIGTERM, 143});

class StoppedRender : public testing::TestWithParam<SignalCase> {
protected:
    Sandbox box;
};

TEST_P(StoppedRender, LeavesAShorterValidWav) {
    box.write("s.txt", longSession());
    // Two render threads whatever the machine: the file stays a few
    // megabytes, and the stop is seen between the blocks they hand out.
    RunningPlayer player({"-W", "--threads", "2", "s.txt"}, box.work(), {});
    std::this_thread::sleep_for(1s);
    player.signal(GetParam().signal);
    EXPECT_EQ(player.wait(), GetParam().status);
    EXPECT_EQ(player.err(), "");
    RecordProperty("seconds_from_signal_to_end", std::to_string(player.waited().count()));

    const std::string bytes = box.read("out.wav");
    ASSERT_GE(bytes.size(), 44u + 4u * 8192u) << "not a block written in a second";
    ASSERT_EQ((bytes.size() - 44) % 4, 0u);
    const auto frames = static_cast<uint32_t>((bytes.size() - 44) / 4);
    EXPECT_LT(frames, longFrames);
    EXPECT_EQ(bytes.substr(0, 44), expectedHeader(frames));
    const WavContent wav = readWav(box.work() / "out.wav", false);
    ASSERT_TRUE(wav.opened) << wav.error;
    EXPECT_EQ(wav.frames, frames);
    // What it holds is the session's real start: the same as the whole
    // file of the channels alone, which end after 8800 frames.
    box.write("start.txt", channels());
    ASSERT_EQ(box.run({"-W", "-o", "start.wav", "start.txt"}).status, 0);
    EXPECT_EQ(bytes.substr(44, 4 * 8192), box.read("start.wav").substr(44, 4 * 8192));
}

INSTANTIATE_TEST_SUITE_P(StopSignal, StoppedRender, signalCases, CaseName{});

// A signal that the player was started with ignored stays ignored, as the
// one who started it asked; the other stop signal still stops it.
TEST(StopSignal, IgnoredAtStartStaysIgnored) {
    Sandbox box;
    box.write("s.txt", longSession());
    RunningPlayer::Options options;
    options.ignoredSignals = {SIGINT};
    RunningPlayer player({"-W", "--threads", "2", "s.txt"}, box.work(), options);
    std::this_thread::sleep_for(500ms);
    player.signal(SIGINT);
    std::this_thread::sleep_for(500ms);
    const std::size_t before = std::filesystem::file_size(box.work() / "out.wav");
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(std::filesystem::file_size(box.work() / "out.wav"), before) << "the interrupt stopped the writing";
    player.signal(SIGTERM);
    EXPECT_EQ(player.wait(), 143);
    EXPECT_EQ(player.err(), "");
}

// Where the output waits for good until the stop ends the wait: the open of
// a FIFO that nobody opens for reading, or a write into a pipe whose reader
// opened it and reads nothing.
enum class Block { fifoWithoutReader, stalledFifoReader, stalledStdoutReader };

struct BlockedCase {
    const char* name;
    Block block;
    int signal;
    int status;
    friend void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.name; }
};

// The reading end of a pipe or FIFO, which the test holds open and does not
// read until the player has ended.
class StalledReader {
public:
    explicit StalledReader(int fd) : fd_(fd) {}
    ~StalledReader() { ::close(fd_); }
    StalledReader(const StalledReader&) = delete;
    StalledReader& operator=(const StalledReader&) = delete;

    // Waits until the pipe is full, the writer then blocked in its write;
    // false when it did not fill within a minute.
    bool awaitFull() const {
        const int capacity = fcntl(fd_, F_GETPIPE_SZ);
        for (int looks = 0; looks < 1200; ++looks) {
            int queued = 0;
            if (ioctl(fd_, FIONREAD, &queued) == 0 && queued >= capacity) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // What the pipe holds, without waiting.
    std::string drain() const {
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
        std::string bytes;
        char buf[65536];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
        return bytes;
    }

private:
    int fd_;
};

// How soon a blocked run must end after the signal. The stop is seen at
// once; the render threads then finish the chunk in hand, which takes a
// second or more under ThreadSanitizer on a loaded machine. A run that stays
// blocked never ends.
constexpr auto stopBound = 10s;

class BlockedOutput : public testing::TestWithParam<BlockedCase> {
protected:
    Sandbox box;
};

TEST_P(BlockedOutput, OneSignalEndsTheWait) {
    const BlockedCase& c = GetParam();
    box.write("s.txt", longSession());
    const std::string fifo = (box.work() / "f.wav").string();
    std::unique_ptr<StalledReader> reader;
    RunningPlayer::Options options;
    std::vector<std::string> args{"-q", "-W", "--threads", "2", "-o", "f.wav", "s.txt"};
    if (c.block == Block::stalledStdoutReader) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        reader = std::make_unique<StalledReader>(ends[0]);
        options.stdoutDescriptor = ends[1];
        args[5] = "-";
    } else {
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Opened before the player, which then opens its end at once.
        if (c.block == Block::stalledFifoReader)
            reader = std::make_unique<StalledReader>(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    }
    RunningPlayer player(args, box.work(), options);
    if (options.stdoutDescriptor >= 0) ::close(options.stdoutDescriptor);
    if (reader) {
        ASSERT_TRUE(reader->awaitFull()) << "the player never filled the pipe";
        std::this_thread::sleep_for(200ms);
    } else {
        std::this_thread::sleep_for(1s);
    }

    player.signal(c.signal);
    EXPECT_EQ(player.wait(), c.status);
    EXPECT_LT(player.waited(), stopBound) << "the stop did not end the blocked " << (reader ? "write" : "open");
    EXPECT_EQ(player.err(), "");
    RecordProperty("seconds_from_signal_to_end", std::to_string(player.waited().count()));
    // A stream cannot be mended: its header gives the whole session at once,
    // followed by as much of it as the reader took.
    if (reader) {
        EXPECT_EQ(reader->drain().substr(0, 44), expectedHeader(longFrames));
    }
}

INSTANTIATE_TEST_SUITE_P(
    StopSignal, BlockedOutput,
    testing::Values(BlockedCase{"InterruptInOpen", Block::fifoWithoutReader, SIGINT, 130},
                    BlockedCase{"TerminateInOpen", Block::fifoWithoutReader, SIGTERM, 143},
                    BlockedCase{"InterruptInWriteToFifo", Block::stalledFifoReader, SIGINT, 130},
                    BlockedCase{"TerminateInWriteToFifo", Block::stalledFifoReader, SIGTERM, 143},
                    BlockedCase{"InterruptInWriteToStdout", Block::stalledStdoutReader, SIGINT, 130},
                    BlockedCase{"TerminateInWriteToStdout", Block::stalledStdoutReader, SIGTERM, 143}),
    CaseName{});

uint32_t le32(const std::string& bytes, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// The frames that the header of the file at `path` claims so far.
uint32_t declaredFrames(const std::filesystem::path& path) {
    std::string header(44, '\0');
    std::ifstream in(path, std::ios::binary);
    if (!in.read(header.data(), 44)) return 0;
    return le32(header, 40) / 4;
}

// A file cut off at any moment by the end of its writer: its header claims
// whole frames that the file holds, no more, and they are the session's.
void expectHeaderTrueToTheFile(const std::string& bytes, const std::string& start) {
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    const uint32_t dataSize = le32(bytes, 40);
    EXPECT_EQ(le32(bytes, 4), 36 + dataSize);
    EXPECT_EQ(dataSize % 4, 0u);
    EXPECT_LE(44u + uint64_t{dataSize}, bytes.size()) << "the header claims frames that are not in the file";
    const uint32_t frames = dataSize / 4;
    EXPECT_EQ(bytes.substr(0, 44), expectedHeader(frames));
    ASSERT_GE(frames, 8192u) << "the header claims less than it did before the end";
    EXPECT_LT(frames, longFrames);
    EXPECT_EQ(bytes.substr(44, 4 * 8192), start.substr(44, 4 * 8192));
}

// Ended without any chance to mend the file: killed outright, or by a
// second Ctrl-C right behind the first, which ends the process wherever it
// is, unless the header is being mended.
struct HardStopCase {
    const char* name;
    std::vector<int> signals;
    int status;
    friend void PrintTo(const HardStopCase& c, std::ostream* os) { *os << c.name; }
};

// How long the test leaves between the signals of a hard stop: long enough
// that the first reaches its handler before the second is sent. The kernel
// runs a handler as soon as the thread that takes the signal runs again;
// under ThreadSanitizer the handler waits until that thread next calls into
// the sanitizer's runtime, which a thread in the voice loop may not do for
// some milliseconds, so two signals close together could reach their
// handlers in either order there.
#if defined(__SANITIZE_THREAD__)
constexpr auto signalGap = 100ms;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr auto signalGap = 100ms;
#else
constexpr auto signalGap = 2ms;
#endif
#else
constexpr auto signalGap = 2ms;
#endif

class HardStop : public testing::TestWithParam<HardStopCase> {
protected:
    Sandbox box;
};

TEST_P(HardStop, LeavesAHeaderTrueToTheFile) {
    box.write("start.txt", channels());
    ASSERT_EQ(box.run({"-W", "-o", "start.wav", "start.txt"}).status, 0);
    box.write("s.txt", longSession());
    for (const char* threads : {"1", "3"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        RunningPlayer player({"-W", "--threads", threads, "s.txt"}, box.work(), {});
        // Until the header claims a block or more, however slow the build.
        for (int looks = 0; looks < 600 && declaredFrames(box.work() / "out.wav") < 8192; ++looks)
            std::this_thread::sleep_for(50ms);
        for (const int signal : GetParam().signals) {
            player.signal(signal);
            std::this_thread::sleep_for(signalGap);
        }
        EXPECT_EQ(player.wait(), GetParam().status);
        expectHeaderTrueToTheFile(box.read("out.wav"), box.read("start.wav"));
    }
}

INSTANTIATE_TEST_SUITE_P(StopSignal, HardStop,
                         testing::Values(HardStopCase{"Killed", {SIGKILL}, 128 + SIGKILL},
                                         HardStopCase{"TwoInterrupts", {SIGINT, SIGINT}, 130},
                                         HardStopCase{"InterruptThenTerminate", {SIGINT, SIGTERM}, 130}),
                         CaseName{});

// A signal sent to the process is taken by a thread that does not block it.
// The render threads block the stop signals, so that one always reaches the
// main thread, which makes the writes that can block: a signal taken by a
// render thread would leave the main one blocked.
TEST(StopSignal, IsLeftToTheThreadThatWrites) {
    Sandbox box;
    box.write("s.txt", longSession());
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const StalledReader reader(ends[0]);
    RunningPlayer::Options options;
    options.stdoutDescriptor = ends[1];
    RunningPlayer player({"-q", "-W", "--threads", "3", "-o", "-", "s.txt"}, box.work(), options);
    ::close(ends[1]);
    ASSERT_TRUE(reader.awaitFull()) << "the player never filled the pipe";
    EXPECT_GE(player.otherThreads(), 3) << "the render threads are not running";
    EXPECT_FALSE(player.signalOtherThread(SIGINT)) << "a thread other than the writing one takes the signal";
    player.signal(SIGINT);
    EXPECT_EQ(player.wait(), 130);
    EXPECT_LT(player.waited(), stopBound);
    EXPECT_EQ(player.err(), "");
}

struct EncodedCase {
    const char* name;
    const char* file;
    friend void PrintTo(const EncodedCase& c, std::ostream* os) { *os << c.name; }
};

class StoppedEncoding : public testing::TestWithParam<EncodedCase> {
protected:
    Sandbox box;
};

// Ctrl-C while a compressed file is written: the file is ended properly
// after what was rendered, its header counting the frames a reader gets.
TEST_P(StoppedEncoding, LeavesAShorterFileOfItsFormat) {
    if (!TONO_RUN_ENCODES) GTEST_SKIP() << "this tono-run writes WAV only";
    const char* file = GetParam().file;
    box.write("s.txt", longSession());
    RunningPlayer player({"-W", "--threads", "2", "-o", file, "s.txt"}, box.work(), {});
    std::this_thread::sleep_for(1s);
    player.signal(SIGINT);
    EXPECT_EQ(player.wait(), 130);
    EXPECT_EQ(player.err(), "");

    const SoundContent sound = readSound(box.work() / file);
    ASSERT_TRUE(sound.opened) << sound.error;
    const double seconds = static_cast<double>(sound.frames()) / sound.rate;
    EXPECT_GT(seconds, 0.5) << "not a chunk encoded in a second";
    EXPECT_LT(seconds, longFrames / 44100.0);
    EXPECT_EQ(sound.headerFrames, static_cast<long long>(sound.frames()));
    if (std::string_view(file).ends_with(".flac")) {
        // The session's real start, as the WAV file of the channels alone.
        box.write("start.txt", channels());
        ASSERT_EQ(box.run({"-W", "-o", "start.wav", "start.txt"}).status, 0);
        const SoundContent start = readSound(box.work() / "start.wav");
        EXPECT_TRUE(std::equal(start.samples.begin(), start.samples.begin() + 2 * 8192, sound.samples.begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(StopSignal, StoppedEncoding,
                         testing::Values(EncodedCase{"Flac", "s.flac"}, EncodedCase{"Vorbis", "s.ogg"},
                                         EncodedCase{"Opus", "s.opus"}, EncodedCase{"Mp3", "s.mp3"}),
                         CaseName{});

// Each of these plays to a sound server whose dummy device takes sound in
// real time, so that the session is still playing when the signal comes.
class StoppedLive : public testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override {
        if (!server.running()) GTEST_SKIP() << "jackd did not start, no sound server to play on: " << server.failure();
    }
    JackServer server;
    Sandbox box;
};

constexpr const char* liveSession = "1 0 200+10/30\n1 30000 -\n";
constexpr const char* liveEcho = "   1        0 0 200+10/30\n   1    30000 0 -\n";

TEST_P(StoppedLive, EndsAtOnceWithTheSignalsStatus) {
    box.write("s.txt", liveSession);
    RunningPlayer player({"s.txt"}, box.work(), {server.environment((box.work() / ".." / "jack.conf").string())});
    std::this_thread::sleep_for(1s);
    player.signal(GetParam().signal);
    EXPECT_EQ(player.wait(), GetParam().status);
    EXPECT_EQ(player.out(), liveEcho);
    // Neither the player nor the audio libraries say anything.
    EXPECT_EQ(player.err(), "");
    // The session lasts 30 seconds: the signal ended it, not its end.
    EXPECT_LT(player.waited(), 10s);
    RecordProperty("seconds_from_signal_to_end", std::to_string(player.waited().count()));
}

INSTANTIATE_TEST_SUITE_P(StopSignal, StoppedLive, signalCases, CaseName{});

// Ctrl-C while the stream is still opening, at delays from the player's
// start that fall before, across and after the opening: the sound library's
// call that the signal cuts short may fail, and the run is still a stop,
// with its status and no device message. Each delay is tried a few times,
// as the opening takes longer or shorter from run to run.
struct OpeningCase {
    const char* name;
    std::chrono::milliseconds delay;
    friend void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }
};

class StoppedWhileOpening : public testing::TestWithParam<OpeningCase> {
protected:
    void SetUp() override {
        if (!server.running()) GTEST_SKIP() << "jackd did not start, no sound server to play on: " << server.failure();
    }
    JackServer server;
    Sandbox box;
};

TEST_P(StoppedWhileOpening, IsAStopNotADeviceError) {
    box.write("s.txt", liveSession);
    const std::string conf = (box.work() / ".." / "jack.conf").string();
    for (int attempt = 0; attempt < 4; ++attempt) {
        RunningPlayer player({"-q", "s.txt"}, box.work(), {server.environment(conf)});
        std::this_thread::sleep_for(GetParam().delay + attempt * 3ms);
        player.signal(SIGINT);
        EXPECT_EQ(player.wait(), 130) << "attempt " << attempt << ": " << player.err();
        EXPECT_EQ(player.err(), "") << "attempt " << attempt;
        EXPECT_LT(player.waited(), 10s);
    }
}

INSTANTIATE_TEST_SUITE_P(StopSignal, StoppedWhileOpening,
                         testing::Values(OpeningCase{"At2ms", 2ms}, OpeningCase{"At10ms", 10ms},
                                         OpeningCase{"At20ms", 20ms}, OpeningCase{"At35ms", 35ms},
                                         OpeningCase{"At50ms", 50ms}, OpeningCase{"At80ms", 80ms},
                                         OpeningCase{"At120ms", 120ms}, OpeningCase{"At200ms", 200ms},
                                         OpeningCase{"At400ms", 400ms}),
                         CaseName{});

}  // namespace
}  // namespace player_test
