// Conversions of spec values to fixed point, the steps of slides, and a
// slid frequency after any number of frames in closed form.
#include "slide_steps.h"

#include <cmath>
#include <utility>

namespace zoverar {

int32_t saturate(double whole) {
    if (std::isnan(whole)) return 0;
    if (whole < -2147483647.0) return -2147483647;
    if (whole > 2147483647.0) return 2147483647;
    return static_cast<int32_t>(whole);
}

uint32_t clamp_amp(double whole) {
    if (std::isnan(whole) || whole < 0) return 0;
    if (whole > 4294967295.0) return 4294967295u;
    return static_cast<uint32_t>(whole);
}

namespace {

// The conversions before their limits, which the engine's values and the
// questions whether a limit was met both start from.
double whole_increment(double hertz, double rate) { return std::floor(hertz * 4294967296.0 / rate + 0.5); }
double whole_amplitude(double percent) { return std::floor(percent * 42949672.95); }

}  // namespace

int32_t phase_increment(double hertz, double rate) { return saturate(whole_increment(hertz, rate)); }

uint32_t amplitude_of_percent(double percent) { return clamp_amp(whole_amplitude(percent)); }

bool increment_saturates(double hertz, double rate) {
    const double whole = whole_increment(hertz, rate);
    return !(static_cast<double>(saturate(whole)) == whole);
}

bool amplitude_clamps(double percent) {
    const double whole = whole_amplitude(percent);
    return !(static_cast<double>(clamp_amp(whole)) == whole);
}

int32_t frequency_step(int32_t delta, double frames) {
    if (delta == 0) return 0;  // also over a slide of no length
    const int32_t step = saturate(std::floor(delta * 65536.0 / frames + 0.5));
    return step > MAX_FREQ_STEP ? MAX_FREQ_STEP : step;
}

int32_t amplitude_step(uint32_t from, uint32_t to, double frames) {
    if (from == to) return 0;
    if (to > from) return saturate(std::floor((to - from) / frames));
    return -saturate(std::floor((from - to) / frames));
}

namespace {

// Sum over j = 0 .. n-1 of floor((a j + b) / m), modulo 2^64, for
// 0 <= a, b < m <= 2^16 and n < 2^32. Each round swaps the roles of a and m,
// as in Euclid's algorithm; every quotient and remainder is taken from exact
// values (a n + b stays below 2^48), only the sum wraps.
uint64_t floor_sum(uint64_t n, uint64_t m, uint64_t a, uint64_t b) {
    uint64_t sum = 0;
    for (;;) {
        if (a >= m) {
            sum += (n * (n - 1) / 2) * (a / m);
            a %= m;
        }
        if (b >= m) {
            sum += n * (b / m);
            b %= m;
        }
        const uint64_t top = a * n + b;
        if (top < m) return sum;
        n = top / m;
        b = top % m;
        std::swap(m, a);
    }
}

}  // namespace

// value_j = floor((value * 65536 + frac + j * step) / 65536), the whole part
// after j steps. With step = 65536 q + r (0 <= r < 65536) that is
// value + q j + floor((r j + frac) / 65536), whose sum over j is a floor sum.
progression progress(int32_t value, int32_t frac, int32_t step, uint32_t k) {
    const uint64_t n = k;
    const auto whole = static_cast<uint64_t>(static_cast<int64_t>(shr_arith(step, 16)));
    const uint64_t part = static_cast<uint32_t>(step) & 0xFFFFu;
    const auto start = static_cast<uint64_t>(static_cast<int64_t>(value));
    const auto start_frac = static_cast<uint64_t>(frac);

    const uint64_t sum = n * start + whole * (n * (n - 1) / 2) + floor_sum(n, 0x10000, part, start_frac);
    const uint64_t end = fixed48_after(value, frac, step, n);
    return {static_cast<int32_t>(fixed48_whole(end)), static_cast<int32_t>(fixed48_frac(end)),
            static_cast<uint32_t>(sum)};
}

}  // namespace zoverar
