// Where the plot's axes get their marks, and how the marks read.
#include "plot_ticks.h"

#include <cmath>
#include <cstdio>

#include "session_time.h"

namespace player {

namespace {

// The smallest round step that keeps the marks within `most`.
double roundStep(double span, int most) {
    const double rough = span / most;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= rough) return factor * power;
    return 10 * power;
}

// The multiples of `step` from lo to hi. Counted as whole multiples, so that
// no mark drifts off its round value.
std::vector<double> multiples(double lo, double hi, double step) {
    std::vector<double> values;
    for (double n = std::ceil(lo / step - 1e-9); n * step <= hi + step * 1e-9; ++n) values.push_back(n * step);
    return values;
}

std::string clockLabel(double seconds, bool tenths, bool withHours) {
    const long long tenthsTotal = std::llround(std::fabs(seconds) * 10);
    return formatClock(seconds < 0, tenths ? tenthsTotal : tenthsTotal / 10,
                       {.decimals = tenths ? 1 : 0, .hours = withHours});
}

}  // namespace

std::vector<Tick> valueTicks(double lo, double hi, int most) {
    if (!(hi > lo)) return {};
    const double step = roundStep(hi - lo, most);
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    std::vector<Tick> ticks;
    for (double value : multiples(lo, hi, step)) {
        if (std::fabs(value) < step * 1e-9) value = 0;  // no "-0"
        char text[40];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        ticks.push_back({value, text});
    }
    return ticks;
}

std::vector<Tick> timeTicks(double lo, double hi, int most, bool withHours) {
    if (!(hi > lo)) return {};
    static constexpr double steps[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};
    double step = 0;
    for (const double candidate : steps)
        if ((hi - lo) / candidate <= most) {
            step = candidate;
            break;
        }
    // Beyond the table: whole hours, as many as it takes.
    if (step == 0) step = 3600 * std::ceil((hi - lo) / (3600.0 * most));
    std::vector<Tick> ticks;
    for (const double value : multiples(lo, hi, step)) ticks.push_back({value, clockLabel(value, step < 1, withHours)});
    return ticks;
}

}  // namespace player
