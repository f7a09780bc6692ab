// Where the plot's axes get their marks, and how the marks read.
#pragma once

#include <string>
#include <vector>

namespace player {

struct Tick {
    double value;
    std::string label;
};

// Marks at round multiples (1, 2 or 5 times a power of ten) between lo and
// hi, at most about `most` of them, labelled with as many decimals as the
// step needs.
std::vector<Tick> valueTicks(double lo, double hi, int most);

// Marks on a time axis in seconds, at steps people count in (seconds,
// minutes, their halves and quarters, hours), labelled "m:ss", or "m:ss.s"
// when the step is below a second; `withHours` (for a session of an hour or
// more) labels them "h:mm:ss" instead, or "h:mm:ss.s".
std::vector<Tick> timeTicks(double lo, double hi, int most, bool withHours = false);

}  // namespace player
