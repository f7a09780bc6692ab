// The player's live runs, end to end: the built tono-run plays through the
// module and PortAudio on a default device that the sound-library
// configuration points at a file, a FIFO or at nothing.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "alsa_config.h"
#include "child_process.h"
#include "player_command.h"
#include "portaudio_text.h"
#include "raw_frames.h"
#include "stall_bounds.h"
#include "stalling_reader.h"
#include "temp_dir.h"

namespace out_portaudio_test {
namespace {

using test_support::ChildResult;
using test_support::TempDir;
using test_support::withEnvironment;
using Clock = std::chrono::steady_clock;


// A session that plays far longer than any of these runs lasts.
constexpr const char* longSession = "1 0 200+10/50\n1 100000 -\n";

// The player runs in the "work" directory, which holds the event file and
// what the player writes; the configuration and the device's file lie
// beside it.
class PlayerLive : public ::testing::Test {
protected:
    PlayerLive() : work(dir.path() / "work") { std::filesystem::create_directory(work); }

    // The setting that points a child's default device by `config`.
    std::string device(const std::string& config) const {
        return std::string(configVariable) + "=" + dir.write("asound.conf", config).string();
    }
    std::filesystem::path played() const { return dir.path() / "played.raw"; }

    // `env`: the device setting for a live run; a run writing out.wav needs none.
    ChildResult run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) const {
        return test_support::Player(TONO_RUN_PATH).run(args, work, withEnvironment(env));
    }

    TempDir dir;
    std::filesystem::path work;
};

TEST_F(PlayerLive, WithoutADeviceEndsWithTheOpenErrorAloneOnStandardError) {
    std::ofstream(work / "events.txt") << "# a short tone\n1 0 200+10/50\n1 100 -\n";
    const ChildResult live = run({"events.txt"}, {device(noDeviceConfig())});
    EXPECT_EQ(live.status, 1);
    // The module's text ends with a line feed, and the player adds its own.
    EXPECT_THAT(live.err, ::testing::AnyOfArray(openErrorTexts("\n")));
}

// The sound library's listing of devices fails on a configuration without a
// default device; the player must say so rather than abort.
TEST_F(PlayerLive, WithNoDefaultDeviceConfiguredEndsWithAnOpenError) {
    std::ofstream(work / "events.txt") << "1 0 200+10/50\n";
    const ChildResult live = run({"events.txt"}, {device("")});
    EXPECT_EQ(live.status, 1);
    EXPECT_EQ(live.err, "Audio stream open error: No default output device in the ALSA configuration\n\n");
}

// A device that fails while it plays stops the stream's audio thread, and
// with it the engine's clock: the player must not wait for the end forever,
// and the sound library's complaints about the failed writes stay unseen.
// PortAudio's own lines about them may come first.
TEST_F(PlayerLive, DeviceFailingWhilePlayingEndsTheRun) {
    std::ofstream(work / "events.txt") << longSession;
    const Clock::time_point began = Clock::now();
    // Every write into a file of a directory that is not there fails.
    const ChildResult live = run({"events.txt"}, {device(fileDeviceConfig(dir.path() / "missing" / "played.raw"))});
    EXPECT_EQ(live.status, 1);
    EXPECT_EQ(afterPortAudioLines(live.err), stallMessage);
    EXPECT_LE(Clock::now() - began, stallBound);
}

// A device whose write blocks for good holds PortAudio's audio thread, and
// every stop or abort that waits for that thread.
TEST_F(PlayerLive, DeviceThatStopsTakingSoundEndsTheRun) {
    std::ofstream(work / "events.txt") << longSession;
    const std::filesystem::path fifo = dir.path() / "device.fifo";
    // About six seconds of sound, taken at once: the device is not paced.
    StallingReader reader(fifo, 1 << 20);
    const ChildResult live = run({"events.txt"}, {device(fileDeviceConfig(fifo))});
    const Clock::time_point ended = Clock::now();
    EXPECT_EQ(live.status, 1);
    EXPECT_EQ(afterPortAudioLines(live.err), stallMessage);
    ASSERT_TRUE(reader.stoppedAt().has_value()) << "the device never took its sound";
    EXPECT_LE(ended - *reader.stoppedAt(), stallBound);
}

// Played live, a session reaches the device as exactly the frames that the
// player writes into out.wav behind its 44-byte header. The live run plays
// on past the end time until the player sees the clock there, so the
// device may have more after them.
class PlayerLiveSession : public PlayerLive, public testing::WithParamInterface<const char*> {};

// A quarter of a second of stereo sines as a 16-bit WAV file, for the
// sessions that play a recording.
void writeRecording(const std::filesystem::path& path) {
    constexpr uint32_t frames = 11025;
    std::ofstream out(path, std::ios::binary);
    const auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    out << "RIFF";
    put(36 + 4 * frames, 4);
    out << "WAVEfmt ";
    put(16, 4), put(1, 2), put(2, 2), put(44100, 4), put(4 * 44100, 4), put(4, 2), put(16, 2);
    out << "data";
    put(4 * frames, 4);
    for (uint32_t i = 0; i < frames; ++i)
        for (const double hertz : {330.0, 415.0})
            put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(9000 * std::sin(6.283185307179586 * hertz * i / 44100)))), 2);
}

TEST_P(PlayerLiveSession, PlaysExactlyWhatItWritesIntoTheWavFile) {
    writeRecording(work / "bed.wav");
    std::ofstream(work / "session.txt") << GetParam();
    const ChildResult live = run({"session.txt"}, {device(fileDeviceConfig(played()))});
    ASSERT_EQ(live.status, 0) << live.err;
    EXPECT_EQ(live.err, "");
    const ChildResult written = run({"-W", "session.txt"});
    ASSERT_EQ(written.status, 0) << written.err;

    const Samples wav = readSamples(work / "out.wav", 44);
    ASSERT_FALSE(withoutLeadingSilence(wav).empty());
    EXPECT_TRUE(startsWithFrames(withoutLeadingSilence(readSamples(played())), withoutLeadingSilence(wav)));
}

INSTANTIATE_TEST_SUITE_P(Sessions, PlayerLiveSession,
                         testing::Values("# two voices, a slide and a fade\n"
                                         "1 0 200+10/50\n"
                                         "2 50 ~A4-4/20\n"
                                         "1 250 ~300+6/40\n"
                                         "1 400 ~-\n"
                                         "2 450 -\n",
                                         "# a bed of noise, a pulse and a tone\n"
                                         "1 0 ~pink/20\n"
                                         "2 0 200@10/30\n"
                                         "3 100 ~300+4/20\n"
                                         "1 300 ~brown/20\n"
                                         "2 300 ~A3@6/20\n"
                                         "1 450 ~-\n"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             return p.index == 0 ? std::string("Tones") : std::string("NoiseAndPulses");
                         });

// Apart from the sessions above, which the Windows player plays too: it
// plays no recordings.
INSTANTIATE_TEST_SUITE_P(Recordings, PlayerLiveSession,
                         testing::Values("# a recording faded in, looped, carried on and faded out\n"
                                         "1 0 -\n"
                                         "1 100 ~bed.wav/40\n"
                                         "2 0 200+10/20\n"
                                         "1 300 bed.wav/30\n"
                                         "1 600 ~-\n"));

}  // namespace
}  // namespace out_portaudio_test
