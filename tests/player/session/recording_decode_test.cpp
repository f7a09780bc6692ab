// A recording's samples as the player decodes them: a 16-bit file at the
// player's rate exactly as its file holds them, every value; what a deeper
// file holds on the 16-bit grid, silence among it, as it is; finer samples
// rounded with dither, to the nearest step on average and never further
// than a step; and anything past full scale held there.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "player_error.h"
#include "recording_decoder.h"
#include "temp_dir.h"

// This program's reporter: a message is thrown, so that a refusal would
// fail the test that met it instead of ending the process.
void player::error(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    throw std::runtime_error(text);
}

namespace player_test {
namespace {

namespace fs = std::filesystem;

// Writes mono `samples` (full scale 1.0) in `format` at 44100 Hz.
fs::path writeFile(const fs::path& path, int format, const std::vector<double>& samples) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (file == nullptr) return path;
    // Floats past full scale stay past it, as a loud decoded master has them.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_FALSE);
    sf_writef_double(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return path;
}

std::vector<int16_t> decoded(const fs::path& path) {
    return player::decodeRecording(path.string(), path.filename().string(), "1 0 x/50", 44100).samples;
}

TEST(RecordingDecode, SixteenBitFilesAtThePlayersRateAreTakenExactly) {
    test_support::TempDir dir;
    std::vector<short> every;
    for (int value = -32768; value <= 32767; ++value) every.push_back(static_cast<short>(value));
    for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16}) {
        SCOPED_TRACE(format);
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = format;
        const fs::path path = dir.path() / "every.wav";
        SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        sf_writef_short(file, every.data(), static_cast<sf_count_t>(every.size()));
        sf_close(file);
        const std::vector<int16_t> got = decoded(path);
        ASSERT_EQ(got.size(), every.size());
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], static_cast<int>(i) - 32768) << i;
    }
}

TEST(RecordingDecode, DeeperSamplesKeepTheGridAndAreDitheredOffIt) {
    test_support::TempDir dir;
    struct Case {
        const char* what;
        double value;  // every sample of the file
        double mean;   // the decoded mean, in 16-bit steps
        bool exact;    // every sample the same
    } const cases[] = {
        {"silence", 0.0, 0.0, true},
        {"a 16-bit value", 1000 / 32768.0, 1000, true},
        {"a quarter step over it", 1000.25 / 32768.0, 1000.25, false},
        {"three quarters of a step under silence", -0.75 / 32768.0, -0.75, false},
        {"past full scale", 1.5, 32767, true},
        {"past the bottom", -3.0, -32768, true},
    };
    for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_24, SF_FORMAT_WAV | SF_FORMAT_FLOAT}) {
        for (const Case& c : cases) {
            if (std::abs(c.value) > 1 && (format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT) continue;
            SCOPED_TRACE(std::string(c.what) + ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT ? ", float" : ", 24-bit"));
            const std::vector<int16_t> got =
                decoded(writeFile(dir.path() / "deep.wav", format, std::vector<double>(44100, c.value)));
            ASSERT_EQ(got.size(), 44100u);
            double sum = 0;
            for (const int16_t s : got) {
                sum += s;
                ASSERT_LE(std::abs(s - c.mean), c.exact ? 0.0 : 1.75);
            }
            EXPECT_NEAR(sum / 44100, c.mean, 0.02);
        }
    }
}


// What a front end that holds a file's bytes gets (the studio in a browser):
// the frames that the file's path gives, resampled or not, and the same
// message for a file that cannot be played.
TEST(RecordingDecode, AFilesBytesDecodeAsItsPathDoes) {
    test_support::TempDir dir;
    std::vector<double> tone(20000);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3 * std::sin(0.01 * static_cast<double>(i)) + 1e-5;
    const auto written = [&](const char* name, int format, int rate, int channels) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        const fs::path path = dir.path() / name;
        SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        std::vector<double> frames;
        for (const double value : tone)
            for (int c = 0; c < channels; ++c) frames.push_back(value * (c + 1) / channels);
        if (file != nullptr) {
            sf_writef_double(file, frames.data(), static_cast<sf_count_t>(tone.size()));
            sf_close(file);
        }
        return path;
    };
    const auto bytesOf = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    };
    const auto writtenText = [&](const char* name, const std::string& content) {
        std::ofstream(dir.path() / name, std::ios::binary) << content;
        return dir.path() / name;
    };
    const fs::path files[] = {
        written("flac16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2),
        written("float48k.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1),
        written("ogg22k.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2),
        written("three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 3),
        writtenText("text.wav", "RIFF, and no sound after it"),
        writtenText("empty.flac", ""),
    };
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        std::string byPath, byBytes;
        player::DecodedRecording fromPath, fromBytes;
        try {
            fromPath = player::decodeRecording(path.string(), "x.wav", "1 0 x.wav/50", 44100);
        } catch (const std::runtime_error& refusal) {
            byPath = refusal.what();
        }
        const std::vector<unsigned char> bytes = bytesOf(path);
        try {
            fromBytes = player::decodeRecordingBytes(bytes.data(), bytes.size(), "x.wav", "1 0 x.wav/50", 44100);
        } catch (const std::runtime_error& refusal) {
            byBytes = refusal.what();
        }
        EXPECT_EQ(byBytes, byPath);
        EXPECT_EQ(fromBytes.channels, fromPath.channels);
        EXPECT_EQ(fromBytes.frames, fromPath.frames);
        EXPECT_TRUE(fromBytes.samples == fromPath.samples);
        EXPECT_EQ(byPath.empty(), fromPath.frames > 0);
    }
}

}  // namespace
}  // namespace player_test
