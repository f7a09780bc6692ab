// Recordings of every kind people have, end to end: a bed plays at its
// file's level whatever the file's sample type and rate, loud lossy masters
// are held to full scale instead of wrapping, a quiet deep recording keeps
// its low bits as hiss rather than distortion, the decoders say nothing of
// their own, and what is no regular file, or a path with a blank, is
// refused with a message that says so.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "player_run.h"
#include "sound_expect.h"

namespace player_test {
namespace {

namespace fs = std::filesystem;

constexpr int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
constexpr int ogg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

// Writes mono samples of full scale 1.0 in `format` at `rate`.
void writeSamples(const fs::path& path, int format, int rate, const std::vector<double>& samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<sf_count_t>(samples.size());
    ASSERT_EQ(sf_writef_double(file, samples.data(), frames), frames);
    sf_close(file);
}

std::vector<double> sine(int rate, double hertz, double seconds, double peak) {
    std::vector<double> out(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = peak * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / rate);
    return out;
}

// The largest magnitude a decoder gets out of the file, full scale 1.0.
double decodedPeak(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
    if (file == nullptr) return 0;
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    double peak = 0;
    for (sf_count_t got; (got = sf_readf_float(file, block.data(), 4096)) > 0;)
        for (sf_count_t i = 0; i < got * info.channels; ++i) peak = std::max(peak, std::abs(double{block[i]}));
    sf_close(file);
    return peak;
}

class RecordingFormats : public ::testing::Test {
protected:
    void SetUp() override {
        if (playerOnWindows()) GTEST_SKIP() << "the Windows player plays no recordings";
    }

    // Plays `name` alone at `amp` % for `milliseconds` and reads out.wav.
    SoundContent play(const std::string& name, int amp, int milliseconds) {
        box.write("s.txt", "1 0 " + name + "/" + std::to_string(amp) + "\n1 " + std::to_string(milliseconds) + " -\n");
        const RunResult r = box.run({"-q", "-W", "s.txt"});
        EXPECT_EQ(r.status, 0) << r.err;
        return readSound(box.work() / "out.wav");
    }

    Sandbox box;
};

TEST_F(RecordingFormats, ABedPlaysAtItsFilesLevelForEverySampleType) {
    // A 1-kHz sine at -12 dBFS, played at 50 %, comes out at -18 dBFS.
    struct Type {
        const char* what;
        const char* ending;
        int format;
    } const types[] = {
        {"16-bit WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"24-bit WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {"32-bit WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32},
        {"float WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"double WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE},
        {"16-bit FLAC", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"24-bit FLAC", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"MP3", "mp3", mp3},
        {"Ogg Vorbis", "ogg", ogg},
    };
    const double level = 0.25 * 0.5 * 32768 / 2;  // what strength() gives for it
    for (const Type& type : types)
        for (const int rate : {44100, 48000}) {
            SCOPED_TRACE(std::string(type.what) + " at " + std::to_string(rate));
            const std::string name = "bed." + std::string(type.ending);
            writeSamples(box.work() / name, type.format, rate, sine(rate, 1000, 1.5, 0.25));
            const SoundContent out = play(name, 50, 1000);
            ASSERT_GE(out.frames(), 44100u);
            for (const int ear : {0, 1})
                EXPECT_NEAR(strength(out.samples, ear, 8820, 22050, 44100, 1000), level, level * 0.02) << ear;
        }
}

TEST_F(RecordingFormats, LoudLossyMastersAreHeldToFullScaleNeverWrapped) {
    // A 100-Hz sine at full scale with a little noise on it: decoded, it
    // goes past full scale, as a loud master does. Held there, the output
    // never steps further than the wave itself does; wrapped around, it
    // would jump by nearly the whole range.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> hiss(-0.03, 0.03);
    for (const auto& [ending, format] : {std::pair{"mp3", mp3}, std::pair{"ogg", ogg}})
        for (const int rate : {44100, 48000}) {
            SCOPED_TRACE(std::string(ending) + " at " + std::to_string(rate));
            std::vector<double> loud = sine(rate, 100, 2, 0.98);
            for (double& s : loud) s += hiss(random);
            const std::string name = std::string("loud.") + ending;
            writeSamples(box.work() / name, format, rate, loud);
            ASSERT_GT(decodedPeak(box.work() / name), 1.0) << "the fixture stays within full scale";
            const SoundContent out = play(name, 100, 1800);
            int largestStep = 0, peak = 0;
            // Up to the silence that ends the session, a step of its own.
            for (std::size_t i = 2; i < std::min<std::size_t>(out.samples.size(), 2 * 1700 * 44); i += 2) {
                largestStep = std::max(largestStep, std::abs(out.samples[i] - out.samples[i - 2]));
                peak = std::max(peak, std::abs(int{out.samples[i]}));
            }
            EXPECT_LT(largestStep, 8000);
            EXPECT_GT(peak, 32000);
        }
}

TEST_F(RecordingFormats, AQuiet24BitSineKeepsItsShape) {
    // A 1-kHz sine at -80 dBFS: its third harmonic in the file lies 90 dB
    // below it; cut to 16 bits without dither it would stand 30 dB below.
    writeSamples(box.work() / "quiet.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, sine(44100, 1000, 5, 0.0001));
    const SoundContent out = play("quiet.wav", 100, 4500);
    for (const int ear : {0, 1}) {
        SCOPED_TRACE(ear);
        const double tone = strength(out.samples, ear, 4410, 4 * 44100, 44100, 1000);
        EXPECT_NEAR(tone, 0.0001 * 32768 / 2, 0.0001 * 32768 / 2 * 0.05);
        EXPECT_LT(20 * std::log10(strength(out.samples, ear, 4410, 4 * 44100, 44100, 3000) / tone), -50);
    }
}

TEST_F(RecordingFormats, TheDecodersSayNothingOfTheirOwn) {
    // Random bytes named as each format: one message, the player's, with the
    // true reason. A cut-short MP3 plays what it holds, without a word.
    std::mt19937 random(11);
    std::string junk(20000, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    writeSamples(box.work() / "whole.mp3", mp3, 44100, sine(44100, 440, 3, 0.5));
    box.write("cut.mp3", box.read("whole.mp3").substr(0, 20000));
    struct Case {
        const char* name;
        int status;
        const char* message;  // what standard error holds before the line and its line feed
    } const cases[] = {
        {"junk.mp3", 1, "Can't read recording junk.mp3: it is not a sound file of a known format: "},
        {"junk.ogg", 1, "Can't read recording junk.ogg: it is not a sound file of a known format: "},
        {"junk.flac", 1, "Can't read recording junk.flac: it is not a sound file of a known format: "},
        {"cut.mp3", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name).starts_with("junk")) box.write(c.name, junk);
        const std::string line = std::string("1 0 ") + c.name + "/50\n";
        box.write("s.txt", line + "1 1000 -\n");
        const RunResult r = box.run({"-q", "-W", "s.txt"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.status == 0 ? std::string() : c.message + line + "\n");
    }
}

TEST_F(RecordingFormats, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    // A pipe nobody writes, or a device, would keep the load waiting.
    ASSERT_EQ(mkfifo((box.work() / "pipe.wav").c_str(), 0600), 0);
    fs::create_directory(box.work() / "folder.flac");
    fs::create_symlink("/dev/zero", box.work() / "zero.wav");
    struct Case {
        const char* name;
        const char* what;
    } const cases[] = {{"pipe.wav", "a pipe"}, {"zero.wav", "a device"}, {"folder.flac", "a folder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = std::string("1 0 ") + c.name + "/50\n";
        box.write("s.txt", line);
        const RunResult r = box.run({"-q", "-W", "s.txt"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("Can't open recording ") + c.name + ": it is " + c.what +
                             ", and only regular files are played: " + line + "\n");
        EXPECT_FALSE(box.exists("out.wav"));
    }
}

TEST_F(RecordingFormats, APathWithABlankIsToldSo) {
    writeSamples(box.work() / "my rain.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, sine(44100, 440, 1, 0.5));
    for (const std::string line : {"1 0 my rain.wav/50", "1 0 ~my\train.wav/50", "1 0 rain.wav /50"}) {
        SCOPED_TRACE(line);
        box.write("s.txt", line + "\n");
        const RunResult r = box.run({"-q", "-W", "s.txt"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Invalid line: Bad recording spec, a recording's path cannot hold blanks\nline 1: " + line + "\n");
    }
}

}  // namespace
}  // namespace player_test
