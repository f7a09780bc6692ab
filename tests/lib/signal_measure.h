// Measurements of rendered sound for the tests of the voice types: a
// session rendered as 32-bit sums, the power of frequency bands, a single
// frequency's amplitude, correlation and the largest step between frames.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "zoverar.h"

namespace zoverar::testing {

struct timed_spec {
    int32_t channel;
    int32_t time;
    int slide;
    const char* spec;
};

// One ear's 32-bit sums of `frames` frames of a session, from frame 0.
struct rendered_ears {
    std::vector<double> left, right;
};

inline rendered_ears render_session(const std::vector<timed_spec>& events, int32_t frames) {
    tono_ctx* ctx = tono_init(44100);
    for (const timed_spec& e : events) {
        char* message = tono_set(ctx, e.channel, e.time, e.slide, e.spec);
        if (message != nullptr) std::abort();
    }
    std::vector<int32_t> mix(2 * static_cast<std::size_t>(frames));
    tono_gen32(ctx, mix.data(), frames);
    tono_term(ctx);
    rendered_ears ears;
    for (int32_t i = 0; i < frames; ++i) {
        ears.left.push_back(mix[2 * static_cast<std::size_t>(i)]);
        ears.right.push_back(mix[2 * static_cast<std::size_t>(i) + 1]);
    }
    return ears;
}

// Mean power per bin of the frequencies from `low` to `high` Hz, averaged
// over consecutive Hann-windowed segments of 4096 frames.
inline double band_power(const std::vector<double>& x, double low, double high, double rate = 44100) {
    constexpr std::size_t n = 4096;
    std::vector<std::complex<double>> turn(n);
    std::vector<double> window(n);
    for (std::size_t i = 0; i < n; ++i) {
        turn[i] = std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(i) / n);
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / n);
    }
    const auto first = static_cast<std::size_t>(std::ceil(low * n / rate));
    const auto last = static_cast<std::size_t>(std::floor(high * n / rate));
    double total = 0;
    std::size_t count = 0;
    for (std::size_t start = 0; start + n <= x.size(); start += n)
        for (std::size_t k = first; k <= last; ++k, ++count) {
            std::complex<double> sum = 0;
            for (std::size_t i = 0; i < n; ++i) sum += x[start + i] * window[i] * turn[(k * i) & (n - 1)];
            total += std::norm(sum);
        }
    return total / static_cast<double>(count);
}

// The slope of the spectrum in dB per octave from 100 Hz to 5 kHz: a
// least-squares line through the power of octave bands centred from 125 Hz
// to 4 kHz.
inline double octave_slope(const std::vector<double>& x) {
    std::vector<double> octave, level;
    for (double centre = 125; centre <= 4000; centre *= 2) {
        octave.push_back(std::log2(centre));
        level.push_back(10 * std::log10(band_power(x, centre / std::numbers::sqrt2, centre * std::numbers::sqrt2)));
    }
    const auto m = static_cast<double>(octave.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < octave.size(); ++i) {
        sx += octave[i];
        sy += level[i];
        sxx += octave[i] * octave[i];
        sxy += octave[i] * level[i];
    }
    return (m * sxy - sx * sy) / (m * sxx - sx * sx);
}

// The amplitude of the component at `hz` over frames [from, from + count),
// for a count that holds a whole number of its cycles.
inline double amplitude_at(const std::vector<double>& x, double hz, std::size_t from, std::size_t count,
                           double rate = 44100) {
    std::complex<double> sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += x[from + i] * std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    return 2 * std::abs(sum) / static_cast<double>(count);
}

inline double correlation(const std::vector<double>& a, const std::vector<double>& b, std::size_t from = 0,
                          std::size_t count = 0) {
    if (count == 0) count = a.size() - from;
    double ma = 0, mb = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= static_cast<double>(count);
    mb /= static_cast<double>(count);
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

inline double rms(const std::vector<double>& x, std::size_t from = 0, std::size_t count = 0) {
    if (count == 0) count = x.size() - from;
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i) sum += x[i] * x[i];
    return std::sqrt(sum / static_cast<double>(count));
}

inline double peak_of(const std::vector<double>& x) {
    double peak = 0;
    for (double v : x) peak = std::max(peak, std::abs(v));
    return peak;
}

// The largest change from one frame to the next.
inline double largest_step(const std::vector<double>& x) {
    double step = 0;
    for (std::size_t i = 1; i < x.size(); ++i) step = std::max(step, std::abs(x[i] - x[i - 1]));
    return step;
}

// The loudest 32-bit sum a voice at `percent` may reach: its amplitude
// factor (the top 12 bits) times the sine table's peak.
inline double peak_for_percent(double percent) {
    const auto amp = static_cast<uint32_t>(std::min(4294967295.0, std::floor(percent * 42949672.95)));
    return static_cast<double>(amp >> 20) * 524287.0;
}

}  // namespace zoverar::testing
