// Lines reduced to what a picture of a given number of columns can show.
#include "curve_columns.h"

#include <algorithm>
#include <cmath>

namespace player {

// Thins a time-ordered line to at most four points a column while the points stream in. add()
// gathers a column until a point falls in another one; closeColumn() then moves the kept points
// into the current line, and closeLine() stores that line. A break is only noted, and the next
// add() decides whether it splits the line.
CurveColumns::CurveColumns(double start, double end, int columns)
    : start_(start), scale_(end > start ? columns / (end - start) : 0), columns_(columns) {}

int CurveColumns::columnOf(double seconds) const {
    const double at = std::floor((seconds - start_) * scale_);
    // The end of the axis itself would give `columns_`, one too many, so it joins the last column.
    return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(columns_ - 1)));
}

void CurveColumns::add(CurvePoint point) {
    if (columns_ <= 0) {
        if (brokenOff_) closeLine();
        brokenOff_ = false;
        line_.push_back(point);
        return;
    }
    const int column = columnOf(point.seconds);
    if (column != column_) {
        closeColumn();
        // The line is missing from some stretch that spans a column's edge.
        if (brokenOff_) closeLine();
        column_ = column;
    }
    brokenOff_ = false;
    const Kept kept{point, count_};
    if (count_ == 0) first_ = low_ = high_ = kept;
    if (point.value < low_.point.value) low_ = kept;
    if (point.value > high_.point.value) high_ = kept;
    last_ = kept;
    ++count_;
}

void CurveColumns::breakLine() {
    if (columns_ <= 0 || count_ > 0 || !line_.empty()) brokenOff_ = true;
}

void CurveColumns::closeColumn() {
    if (count_ == 0) return;
    // Values 3, 5, 4, 1, 2 leave 3, 5, 1, 2. One point may fill several roles; its copies share an
    // order and sort together, so it is written once.
    Kept kept[] = {first_, low_, high_, last_};
    std::sort(std::begin(kept), std::end(kept), [](const Kept& a, const Kept& b) { return a.order < b.order; });
    for (std::size_t i = 0; i < std::size(kept); ++i)
        if (i == 0 || kept[i].order != kept[i - 1].order) line_.push_back(kept[i].point);
    count_ = 0;
}

void CurveColumns::closeLine() {
    if (!line_.empty()) lines_.push_back(std::move(line_));
    line_.clear();
}

std::vector<Curve> CurveColumns::finish() {
    closeColumn();
    closeLine();
    column_ = -1;
    brokenOff_ = false;
    return std::move(lines_);
}

}  // namespace player
