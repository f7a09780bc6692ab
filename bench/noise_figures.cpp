// How a noise sounds, in three figures: the slope of its spectrum in dB an
// octave (125 Hz to 4 kHz), the kurtosis of its steps from sample to sample
// (about 3 for noise, far more for a signal that holds and jumps) and the
// deepest dip of its spectrum below the fitted slope between 200 Hz and
// 8 kHz. Each spec text is rendered for 30 seconds on channel 1 to 16-bit
// frames, as out.wav holds them, and its loudness (RMS) is given against a
// tone of the same amplitude; a 16-bit WAV file of another program's noise
// is read for comparison.
//
// Usage: zoverar_noise_figures [pink/50 ...] [--wav file.wav ...]
// Prints one line per noise, measured on its first (left) channel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "signal_measure.h"
#include "zoverar.h"

namespace {

constexpr int32_t frames = 30 * 44100;

std::vector<double> render_left(const char* spec) {
    tono_ctx* ctx = tono_init(44100);
    char* message = tono_set(ctx, 1, 0, 0, spec);
    if (message != nullptr) {
        std::fprintf(stderr, "%s: %s\n", spec, message);
        std::exit(1);
    }
    std::vector<int16_t> out(2 * static_cast<std::size_t>(frames));
    tono_gen(ctx, out.data(), frames);
    tono_term(ctx);
    std::vector<double> left;
    for (int32_t i = 0; i < frames; ++i) left.push_back(out[2 * static_cast<std::size_t>(i)]);
    return left;
}

uint32_t little(const unsigned char* p, int bytes) {
    uint32_t x = 0;
    for (int i = bytes - 1; i >= 0; --i) x = x << 8 | p[i];
    return x;
}

// The first channel of a 16-bit PCM WAV file: its "fmt " and "data" chunks
// found wherever they lie.
std::vector<double> read_wav_first_channel(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t channels = 0, at = 12;
    std::vector<double> x;
    while (at + 8 <= b.size()) {
        const uint32_t size = little(&b[at + 4], 4);
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            channels = little(&b[at + 10], 2);
            if (little(&b[at + 22], 2) != 16) break;
        } else if (std::memcmp(&b[at], "data", 4) == 0 && channels > 0) {
            const std::size_t end = std::min<std::size_t>(b.size(), at + 8 + size);
            for (std::size_t i = at + 8; i + 2 * channels <= end; i += 2 * channels)
                x.push_back(static_cast<int16_t>(little(&b[i], 2)));
            return x;
        }
        at += 8 + size + (size & 1);
    }
    std::fprintf(stderr, "%s: not a 16-bit PCM WAV file\n", path);
    std::exit(1);
}

void report(const std::string& name, const std::vector<double>& x, double tone_peak = 0) {
    const auto [dip, at] = zoverar::testing::deepest_dip(x);
    std::printf("%-24s slope %6.2f dB/octave   step kurtosis %8.2f   deepest dip %6.2f dB at %5.0f Hz", name.c_str(),
                zoverar::testing::octave_slope(x), zoverar::testing::step_kurtosis(x), dip, at);
    if (tone_peak > 0)
        std::printf("   against a tone %6.1f dB", 20 * std::log10(zoverar::testing::rms(x) * std::sqrt(2.0) / tone_peak));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            ++i;
            report(argv[i], read_wav_first_channel(argv[i]));
        } else {
            // The 16-bit peak of a tone at the spec's amplitude.
            const char* slash = std::strchr(argv[i], '/');
            const double percent = slash != nullptr ? std::atof(slash + 1) : 0;
            report(argv[i], render_left(argv[i]), zoverar::testing::peak_for_percent(percent) / 65536);
        }
    }
    return 0;
}
