// Recordings in sessions, end to end: a bed looped at its level under a
// beat, another rate played at its own pitch, the same out.wav on any
// thread count, names found from the event file's folder, and every bad
// recording refused with its line before any output file is made.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "player_run.h"
#include "sound_expect.h"

namespace player_test {
namespace {

namespace fs = std::filesystem;

// Writes a recording of sines, one per channel, `peak` of full scale.
void writeSines(const fs::path& path, int format, int rate, const std::vector<double>& hertz, double seconds,
                double peak) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = static_cast<int>(hertz.size());
    info.format = format;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<int16_t> samples;
    for (std::size_t i = 0; i < frames; ++i)
        for (const double f : hertz)
            samples.push_back(static_cast<int16_t>(
                std::lround(peak * 32767 * std::sin(2 * std::numbers::pi * f * static_cast<double>(i) / rate))));
    ASSERT_EQ(sf_writef_short(file, samples.data(), static_cast<sf_count_t>(frames)), static_cast<sf_count_t>(frames));
    sf_close(file);
}

constexpr int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int flac16 = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;

SoundContent outWav(const Sandbox& box) { return readSound(box.work() / "out.wav"); }

class RecordingBed : public ::testing::Test {
protected:
    void SetUp() override {
        if (playerOnWindows()) GTEST_SKIP() << "the Windows player plays no recordings";
    }
    Sandbox box;
};

TEST_F(RecordingBed, LoopsAtItsLevelUnderABeatForTheWholeSession) {
    // Two seconds of 500 Hz left and 700 Hz right, at half scale, played at
    // 60 % for eight seconds under a beat.
    fs::create_directory(box.work() / "beds");
    writeSines(box.work() / "beds" / "bed.wav", wav16, 44100, {500, 700}, 2, 0.5);
    box.write("s.txt", "1 0 200+10/20\n2 0 beds/bed.wav/60\n1 8000 -\n");
    const RunResult r = box.run({"-W", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const SoundContent out = outWav(box);
    ASSERT_EQ(out.frames(), 8u * 44000 + 8800);
    const double level = 0.5 * 0.6 * 32767 / 2;  // what strength() gives for it
    // Within each loop away from the seam, and in the last one.
    for (const std::size_t second : {0u, 3u, 5u, 7u}) {
        SCOPED_TRACE(second);
        const std::size_t first = second * 44100 + 2000;
        EXPECT_NEAR(strength(out.samples, 0, first, 22050, 44100, 500), level, level * 0.01);
        EXPECT_NEAR(strength(out.samples, 1, first, 22050, 44100, 700), level, level * 0.01);
        EXPECT_LT(strength(out.samples, 0, first, 22050, 44100, 700), level * 0.01);
        EXPECT_GT(strength(out.samples, 0, first, 22050, 44100, 205), 0.2 * 32767 / 2 * 0.9) << "the beat";
    }
}

TEST_F(RecordingBed, AnotherRateIsPlayedAtItsOwnPitch) {
    writeSines(box.work() / "bed.flac", flac16, 48000, {1000}, 1, 0.5);
    box.write("s.txt", "1 0 bed.flac/100\n1 900 -\n");
    const RunResult r = box.run({"-W", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const SoundContent out = outWav(box);
    const double level = 0.5 * 32767 / 2;
    for (const int ear : {0, 1}) {
        EXPECT_NEAR(strength(out.samples, ear, 4410, 22050, 44100, 1000), level, level * 0.01);
        // Played at the wrong rate it would sound at 1088 Hz.
        EXPECT_LT(strength(out.samples, ear, 4410, 22050, 44100, 1088), level * 0.01);
    }
}

TEST_F(RecordingBed, OutWavIsTheSameOnAnyThreadCount) {
    writeSines(box.work() / "a.flac", flac16, 48000, {300, 310}, 0.7, 0.4);
    writeSines(box.work() / "b.wav", wav16, 44100, {150}, 0.3, 0.4);
    box.write("s.txt",
              "1 0 ~a.flac/30\n1 1000 a.flac/20\n1 2000 ~b.wav/20\n2 500 b.wav/10\n2 2500 ~-\n3 0 A3+4/10\n"
              "4 0 ./a.flac/10\n");
    std::string single;
    for (const char* threads : {"1", "2", "8"}) {
        const RunResult r = box.run({"--threads", threads, "-W", "s.txt"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string wav = box.read("out.wav");
        if (single.empty()) single = wav;
        EXPECT_EQ(wav, single) << threads;
    }
}

TEST_F(RecordingBed, NamesAreFoundFromTheEventFilesFolder) {
    fs::create_directory(box.work() / "session");
    writeSines(box.work() / "session" / "bed.wav", wav16, 44100, {500}, 0.5, 0.5);
    box.write("session/s.txt", "1 0 bed.wav/50\n");
    EXPECT_EQ(box.run({"-W", "session/s.txt"}).status, 0);
    box.write("absolute.txt", "1 0 " + (box.work() / "session" / "bed.wav").string() + "/50\n");
    EXPECT_EQ(box.run({"-W", "absolute.txt"}).status, 0);
}

TEST_F(RecordingBed, ListingDumpAndLoudnessGuardKnowIt) {
    // Two seconds of stereo: 88200 frames of whole cycles, whose end meets
    // their start, so the loop is the whole recording.
    writeSines(box.work() / "bed.wav", wav16, 44100, {500, 700}, 2, 0.5);
    box.write("s.txt", "1 0 200/50\n2 0 bed.wav/60\n");
    const RunResult r = box.run({"-q", "-D", "--list", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("    file:    bed.wav, frame 00000000 of 00015888, loops to 00000000\n"
                         "    amp:     99999999,      inc 00000000\n"),
              std::string::npos)
        << r.out;
    // The name in the carrier's column, the amplitude in its own.
    EXPECT_NE(r.out.find("Channel 2:\n 0:00:00.000         0      bed.wav" + std::string(47, ' ') + "60.0\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Peak: 110.0 % at 0:00:00.000 (0 ms)\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "Warning: channels add up to 110 % of full scale at 0:00.000; louder than 100 % wraps around "
                     "into noise\n");
}

TEST_F(RecordingBed, BadRecordingsAreRefusedBeforeAnyOutputIsMade) {
    fs::create_directory(box.work() / "beds");
    box.write("beds/text.wav", "these are words, not sound\n");
    writeSines(box.work() / "beds" / "empty.wav", wav16, 44100, {500}, 0, 0.5);
    writeSines(box.work() / "beds" / "three.wav", wav16, 44100, {500, 600, 700}, 0.1, 0.5);
    struct {
        const char* spec;
        std::string message;
    } const cases[] = {
        {"beds/rain.flac/40", "Can't open recording beds/rain.flac: No such file or directory: "},
        {"beds/text.wav/40", "Can't read recording beds/text.wav: "},
        {"beds/empty.wav/40", "Recording beds/empty.wav is empty: "},
        {"beds/three.wav/40",
         "Can't play recording beds/three.wav: it has 3 channels, and only mono and stereo recordings are played: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        const std::string line = std::string("2 1000 ") + c.spec + "\n";
        box.write("s.txt", "1 0 200+10/20\n" + line);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"-W", "s.txt"}, std::vector<std::string>{"-o", "out.flac", "s.txt"}}) {
            const RunResult r = box.run(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
            // The line, as the player reports lines, ends the message.
            EXPECT_TRUE(r.err.ends_with(": " + line + "\n")) << r.err;
            EXPECT_FALSE(box.exists("out.wav"));
            EXPECT_FALSE(box.exists("out.flac"));
        }
    }
}

}  // namespace
}  // namespace player_test
