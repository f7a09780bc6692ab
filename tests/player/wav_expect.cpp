// What the tests expect of out.wav, and reading it back with libsndfile.
#include "wav_expect.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "dither.h"
#include "zoverar.h"

namespace player_test {

namespace {

// Builds the bytes a WAV file should have by rendering a session through the engine and putting a
// hand-made header before the samples, then helps compare them with a real file or decode that
// file with libsndfile. Renders share one process-wide dither, so its starting state is saved
// during static initialisation and put back before each reference render.
void appendLe(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The process-wide dither as a new process has it, taken before anything
// is rendered.
const uint16_t ditherAtStart = zoverar::dither_state();

}  // namespace

void ditherAsInNewProcess() { zoverar::set_dither_state(ditherAtStart); }

std::string expectedHeader(uint32_t frames) {
    std::string h;
    h += "RIFF";
    // The RIFF size leaves out the first 8 bytes: 8800 frames give 36 + 35200 = 35236. Beyond
    // 1073741814 frames the sum wraps in 32 bits.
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

std::string libraryWav(const std::string& session) {
    tono_ctx* ctx = tono_init(44100);
    std::istringstream lines(session);
    // Starting from 0 keeps events at negative times from shortening the file: a lone event at
    // -500 ms still gives 8800 frames.
    int32_t latest = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int32_t channel = 0;
        int32_t ms = 0;
        std::string spec;
        if (!(fields >> channel >> ms >> spec)) throw std::invalid_argument("not an event line: " + line);
        const int slide = spec[0] == '~' ? 1 : 0;
        // The slide flag doubles as the offset that steps over the '~'.
        char* message = tono_set(ctx, channel, ms * 44, slide, spec.c_str() + slide);
        if (message != nullptr) {
            const std::string text = message;
            // The message is the caller's to free, so its text is copied first.
            std::free(message);
            throw std::invalid_argument(text + ": " + line);
        }
        latest = std::max(latest, ms * 44);
    }
    const auto frames = static_cast<uint32_t>(latest + 8800);
    std::vector<int16_t> samples(2 * std::size_t{frames});
    // Must come before tono_gen, or the samples would depend on what this process rendered
    // earlier.
    ditherAsInNewProcess();
    tono_gen(ctx, samples.data(), static_cast<int32_t>(frames));
    tono_term(ctx);
    // Little-endian samples, as the machines the tests run on hold them.
    const auto* bytes = reinterpret_cast<const char*>(samples.data());
    return expectedHeader(frames) + std::string(bytes, 4 * std::size_t{frames});
}

std::string firstDifference(const std::string& actual, const std::string& expected) {
    // Stops at the end of the shorter string, so a truncated file differs at its own length.
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (a == actual.end() && e == expected.end()) return "";
    const auto at = static_cast<std::size_t>(a - actual.begin());
    std::string text = "first difference at byte " + std::to_string(at);
    // Bytes below 44 belong to the header and have no frame; byte 52 is in frame 2.
    if (at >= 44) text += " (frame " + std::to_string((at - 44) / 4) + ")";
    return text + "; lengths " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
}

uint32_t le32At(const std::string& bytes, std::size_t offset) {
    uint32_t v = 0;
    // Goes from the highest byte down; at() throws if fewer than four bytes remain.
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
    // Cut to what was really decoded, while wav.frames keeps the header's count, so a short file
    // shows as a mismatch between the two.
    wav.samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels));
    sf_close(file);
    return wav;
}

}  // namespace player_test
