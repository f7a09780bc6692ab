// The plot's time marks: minutes and seconds, and hours from a session of
// an hour or more on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot_ticks.h"

namespace player {
namespace {

// Runs timeTicks over a table of time ranges and compares the texts of the returned ticks, in
// order, with the expected lists. The helper keeps the label of each tick and drops the rest, so a
// tick's position is not checked here.
std::vector<std::string> labels(const std::vector<Tick>& ticks) {
    std::vector<std::string> texts;
    for (const Tick& t : ticks) texts.push_back(t.label);
    return texts;
}

TEST(PlotTicks, TimeLabels) {
    struct Case {
        const char* name;
        // In seconds: 300 is labelled "5:00".
        double lo, hi;
        // Set by the case, not worked out from the range; with it the hour field appears even at
        // zero, as in "0:00:00".
        bool withHours;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Minutes", 0, 300, false,
         {"0:00", "0:30", "1:00", "1:30", "2:00", "2:30", "3:00", "3:30", "4:00", "4:30", "5:00"}},
        {"Tenths", 0, 1, false, {"0:00.0", "0:00.1", "0:00.2", "0:00.3", "0:00.4", "0:00.5", "0:00.6", "0:00.7",
                                 "0:00.8", "0:00.9", "0:01.0"}},
        {"Hours", 0, 7200, true, {"0:00:00", "0:15:00", "0:30:00", "0:45:00", "1:00:00", "1:15:00", "1:30:00",
                                  "1:45:00", "2:00:00"}},
        // Whole hours beyond the table of steps.
        {"ManyHours", 0, 36000 * 2, true, {"0:00:00", "2:00:00", "4:00:00", "6:00:00", "8:00:00", "10:00:00",
                                            "12:00:00", "14:00:00", "16:00:00", "18:00:00", "20:00:00"}},
        {"HoursWithTenths", 3600, 3601, true, {"1:00:00.0", "1:00:00.1", "1:00:00.2", "1:00:00.3", "1:00:00.4",
                                               "1:00:00.5", "1:00:00.6", "1:00:00.7", "1:00:00.8", "1:00:00.9",
                                               "1:00:01.0"}},
        {"BeforeTheStart", -60, 60, false,
         {"-1:00", "-0:45", "-0:30", "-0:15", "0:00", "0:15", "0:30", "0:45", "1:00"}},
    };
    // No expected list has more than 10 gaps: 0 to 300 gives 11 labels 30 s apart, both ends
    // included, while 0 to 7200 gives 9.
    for (const Case& c : cases) EXPECT_EQ(labels(timeTicks(c.lo, c.hi, 10, c.withHours)), c.expected) << c.name;
}

}  // namespace
}  // namespace player
