// Measurements of rendered sound for the tests of the voice types: a
// session rendered as 32-bit sums, the power of frequency bands, a single
// frequency's amplitude, correlation, the largest step between frames, the
// shape of the steps' distribution and the deepest dip of a spectrum.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <utility>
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

// The kurtosis of the steps from one frame to the next: E[d^4] / E[d^2]^2
// about their mean. Noise whose samples move as noise does has steps close
// to Gaussian (3; 2.4 for the difference of two uniform values); a signal
// that holds its values and jumps now and then has a very large one.
inline double step_kurtosis(const std::vector<double>& x) {
    const auto n = static_cast<double>(x.size() - 1);
    double mean = 0;
    for (std::size_t i = 1; i < x.size(); ++i) mean += x[i] - x[i - 1];
    mean /= n;
    double m2 = 0, m4 = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        const double d = x[i] - x[i - 1] - mean;
        m2 += d * d;
        m4 += d * d * d * d;
    }
    m2 /= n;
    m4 /= n;
    return m4 / (m2 * m2);
}

// Power in each of the n / 2 + 1 bins of an n-point spectrum (n a power of
// two), averaged over consecutive Hann-windowed segments (Welch's method).
inline std::vector<double> power_spectrum(const std::vector<double>& x, std::size_t n = 2048) {
    std::vector<double> power(n / 2 + 1, 0.0), window(n);
    for (std::size_t i = 0; i < n; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    std::vector<std::complex<double>> a(n);
    std::size_t segments = 0;
    for (std::size_t start = 0; start + n <= x.size(); start += n, ++segments) {
        for (std::size_t i = 0, j = 0; i < n; ++i) {
            a[j] = x[start + i] * window[i];
            // j is i with its bits reversed, for the in-place transform.
            std::size_t bit = n >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
        }
        for (std::size_t len = 2; len <= n; len <<= 1) {
            const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
            for (std::size_t i = 0; i < n; i += len) {
                std::complex<double> w = 1;
                for (std::size_t k = 0; k < len / 2; ++k, w *= turn) {
                    const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                    a[i + k] = u + v;
                    a[i + k + len / 2] = u - v;
                }
            }
        }
        for (std::size_t k = 0; k <= n / 2; ++k) power[k] += std::norm(a[k]);
    }
    for (double& p : power) p /= static_cast<double>(segments);
    return power;
}

// How far the spectrum falls below a straight line fitted to it, in dB, at
// its deepest between `low` and `high` Hz (0 or negative), and the frequency
// of that dip. The line is fitted to the level in dB against the octave,
// each bin weighed by 1 / f so that every octave counts alike. The bins of
// an n-point spectrum are rate / n apart: fine enough to see narrow nulls.
inline std::pair<double, double> deepest_dip(const std::vector<double>& x, std::size_t n = 8192, double low = 200,
                                             double high = 8000, double rate = 44100) {
    const std::vector<double> power = power_spectrum(x, n);
    const double bin_hz = rate / n;
    std::vector<double> octave, level, weight;
    for (std::size_t k = 1; k <= n / 2; ++k) {
        const double f = static_cast<double>(k) * bin_hz;
        if (f < low || f > high) continue;
        octave.push_back(std::log2(f));
        level.push_back(10 * std::log10(power[k]));
        weight.push_back(1 / f);
    }
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < octave.size(); ++i) {
        sw += weight[i];
        sx += weight[i] * octave[i];
        sy += weight[i] * level[i];
        sxx += weight[i] * octave[i] * octave[i];
        sxy += weight[i] * octave[i] * level[i];
    }
    const double slope = (sw * sxy - sx * sy) / (sw * sxx - sx * sx);
    const double offset = (sy - slope * sx) / sw;
    std::pair<double, double> dip{0, 0};
    for (std::size_t i = 0; i < octave.size(); ++i) {
        const double below = level[i] - (offset + slope * octave[i]);
        if (below < dip.first) dip = {below, std::exp2(octave[i])};
    }
    return dip;
}

// The loudest 32-bit sum a voice at `percent` may reach: its amplitude
// factor (the top 12 bits) times the sine table's peak.
inline double peak_for_percent(double percent) {
    const auto amp = static_cast<uint32_t>(std::min(4294967295.0, std::floor(percent * 42949672.95)));
    return static_cast<double>(amp >> 20) * 524287.0;
}

}  // namespace zoverar::testing
