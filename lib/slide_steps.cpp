// Conversions of spec values to fixed point and the steps of slides.
#include "slide_steps.h"

#include <cmath>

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

int32_t phase_increment(double hertz, double rate) { return saturate(std::floor(hertz * 4294967296.0 / rate + 0.5)); }

uint32_t amplitude_of_percent(double percent) { return clamp_amp(std::floor(percent * 42949672.95)); }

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

}  // namespace zoverar
