// Lines reduced to what a picture of a given number of columns can show.
#pragma once

#include <cstddef>
#include <vector>

#include "session_curves.h"

namespace player {

// Takes a channel's lines point by point, in time order, and keeps of each
// column of the time axis the point where the line enters it, its lowest and
// its highest point, and the point where it leaves it, in the order they
// came. Drawn, that is the same picture as every point would give, as far as
// one column can tell; the extremes stay exact. A break between two lines is
// kept only where the next point lies in a later column than the last one:
// a gap narrower than that cannot be seen.
class CurveColumns {
public:
    // `columns` equal columns from `start` to `end` seconds; 0 keeps every
    // point as it comes.
    CurveColumns(double start, double end, int columns);

    void add(CurvePoint point);
    // What comes next is another line.
    void breakLine();
    // The lines; the builder is empty afterwards.
    std::vector<Curve> finish();

private:
    int columnOf(double seconds) const;
    void closeColumn();
    void closeLine();

    double start_, scale_;
    int columns_;
    std::vector<Curve> lines_;
    Curve line_;  // the line being built, up to the column being gathered
    bool brokenOff_ = false;
    // The column being gathered: how many points it has had and the four
    // that it keeps, each with its place in the order of arrival.
    int column_ = -1;
    std::size_t count_ = 0;
    struct Kept {
        CurvePoint point;
        std::size_t order;
    };
    Kept first_{}, low_{}, high_{}, last_{};
};

}  // namespace player
