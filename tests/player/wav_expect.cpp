// What the tests expect of out.wav, and reading it back with libsndfile.
#include "wav_expect.h"

#include <sndfile.h>

namespace player_test {

namespace {

void appendLe(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string expectedHeader(uint32_t frames) {
    std::string h;
    h += "RIFF";
    appendLe(h, 36 + 4 * frames, 4);
    h += "WAVE";
    h += "fmt ";
    appendLe(h, 16, 4);      // fmt chunk size
    appendLe(h, 1, 2);       // PCM
    appendLe(h, 2, 2);       // channels
    appendLe(h, 44100, 4);   // frames per second
    appendLe(h, 176400, 4);  // bytes per second
    appendLe(h, 4, 2);       // bytes per frame
    appendLe(h, 16, 2);      // bits per sample
    h += "data";
    appendLe(h, 4 * frames, 4);
    return h;
}

uint32_t le32At(const std::string& bytes, std::size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(offset + static_cast<std::size_t>(i)));
    return v;
}

WavContent readWav(const std::filesystem::path& path, bool withSamples) {
    WavContent wav;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        wav.error = sf_strerror(nullptr);
        return wav;
    }
    wav.opened = true;
    wav.format = info.format;
    wav.channels = info.channels;
    wav.rate = info.samplerate;
    wav.frames = info.frames;
    if (!withSamples) {
        sf_close(file);
        return wav;
    }
    wav.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_short(file, wav.samples.data(), info.frames);
    wav.samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels));
    sf_close(file);
    return wav;
}

}  // namespace player_test
