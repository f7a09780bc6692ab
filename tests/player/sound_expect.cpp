// Reading back sound files and measuring their tones.
#include "sound_expect.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>

namespace player_test {

// Decodes in pieces until one comes up short instead of trusting the header's length, which is
// kept apart in headerFrames for the caller to compare. When the file does not open, only `error`
// is set and `opened` stays false.
SoundContent readSound(const std::filesystem::path& path) {
    SoundContent sound;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        sound.error = sf_strerror(nullptr);
        return sound;
    }
    sound.opened = true;
    sound.format = info.format;
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    sound.headerFrames = info.frames;
    constexpr sf_count_t piece = 65536;
    // 100000 frames come as 65536 and then 34464, which ends the loop; an exact multiple of the
    // piece takes one more read that yields nothing.
    for (;;) {
        const std::size_t at = sound.samples.size();
        sound.samples.resize(at + static_cast<std::size_t>(piece * info.channels));
        const sf_count_t got = sf_readf_short(file, sound.samples.data() + at, piece);
        sound.samples.resize(at + static_cast<std::size_t>((got > 0 ? got : 0) * info.channels));
        if (got < piece) break;
    }
    sf_close(file);
    return sound;
}

// Correlates with a cosine and a sine, so the tone's phase does not matter. The caller must
// provide at least 2 * (first + count) samples.
double strength(const std::vector<int16_t>& samples, int channel, std::size_t first, std::size_t count, double rate,
                double f) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = samples[2 * (first + i) + static_cast<std::size_t>(channel)];
        const double w = 2 * std::numbers::pi * f * static_cast<double>(i) / rate;
        re += x * std::cos(w);
        im += x * std::sin(w);
    }
    return std::hypot(re, im) / static_cast<double>(count);
}

}  // namespace player_test
