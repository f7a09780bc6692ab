// Lines reduced to the columns of a picture: what each column keeps, and
// which breaks between lines stay.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "case_name.h"
#include "curve_columns.h"

namespace player_test {
namespace {

using player::CurveColumns;
using player::CurvePoint;

// A point to add, or a break where `seconds` is negative.
struct Step {
    double seconds, value;
};
constexpr Step cut{-1, 0};

// The lines as text: "t:v t:v | t:v" with a bar between lines.
std::string textOf(const std::vector<player::Curve>& lines) {
    std::string text;
    for (const player::Curve& line : lines) {
        if (!text.empty()) text += " |";
        for (const CurvePoint& p : line) {
            char point[40];
            std::snprintf(point, sizeof point, " %g:%g", p.seconds, p.value);
            text += point;
        }
    }
    return text;
}

struct ColumnsCase {
    const char* name;
    int columns;  // over 0 to 10 seconds
    std::vector<Step> steps;
    std::string lines;
    friend void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }
};

class Columns : public testing::TestWithParam<ColumnsCase> {};

TEST_P(Columns, KeepWhatThePictureShows) {
    const ColumnsCase& c = GetParam();
    CurveColumns columns(0, 10, c.columns);
    for (const Step& s : c.steps) {
        if (s.seconds < 0)
            columns.breakLine();
        else
            columns.add({s.seconds, s.value});
    }
    EXPECT_EQ(textOf(columns.finish()), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Player, Columns,
    testing::Values(
        // Where it enters, its highest, its lowest, where it leaves: in the
        // order they came, the points between them gone.
        ColumnsCase{"EntryExtremesAndExit", 10,
                    {{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.4, 4}, {0.5, 6}, {1.5, 3}},
                    " 0.1:5 0.2:9 0.3:1 0.5:6 1.5:3"},
        // A jump is two points at one time; both ends stay.
        ColumnsCase{"JumpAtOneTime", 10, {{1, 0}, {1, 10}, {1.2, 10}, {1.5, 10}}, " 1:0 1:10 1.5:10"},
        ColumnsCase{"ExtremeAtTheEntry", 10, {{2.1, 9}, {2.2, 5}, {2.3, 1}}, " 2.1:9 2.3:1"},
        // The session's end lies in the last column.
        ColumnsCase{"EndInTheLastColumn", 10, {{9.5, 1}, {9.7, 0}, {10, 2}}, " 9.5:1 9.7:0 10:2"},
        // A gap within one column cannot be seen; one across columns can.
        ColumnsCase{"BreakWithinAColumnJoins", 10, {{0.1, 1}, cut, {0.2, 2}}, " 0.1:1 0.2:2"},
        ColumnsCase{"BreakAcrossColumnsStays", 10, {{0.1, 1}, {0.2, 2}, cut, {3, 5}, {3.5, 6}},
                    " 0.1:1 0.2:2 | 3:5 3.5:6"},
        ColumnsCase{"BreakBeforeAnythingIsNone", 10, {cut, {4, 1}, {5, 1}, cut}, " 4:1 5:1"},
        // No columns: every point, every break.
        ColumnsCase{"NoColumnsKeepsEverything", 0, {{0.1, 5}, {0.2, 9}, {0.3, 1}, cut, {0.4, 4}},
                    " 0.1:5 0.2:9 0.3:1 | 0.4:4"}),
    CaseName{});

}  // namespace
}  // namespace player_test
