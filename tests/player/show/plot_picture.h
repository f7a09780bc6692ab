// A plot read back as pixels, with the look-ups its tests make.
#pragma once

#include <filesystem>
#include <vector>

namespace player_test {

struct Rgb {
    int r, g, b;
};

// A run of consecutive rows of one colour in a column of pixels.
struct RowRun {
    int top, bottom;  // both included
    int middle() const { return (top + bottom) / 2; }
};

class Picture {
public:
    // Reads a PNG file with cairo; `readable()` tells whether that worked.
    explicit Picture(const std::filesystem::path& png);

    bool readable() const { return width_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }

    Rgb at(int x, int y) const;
    // Whether the pixel has the colour, give or take the shades that
    // smoothing leaves at a line's edge.
    bool is(int x, int y, Rgb colour) const;
    // The runs of rows in column x that have the colour, top to bottom.
    std::vector<RowRun> runs(int x, Rgb colour) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Rgb> pixels_;
};

}  // namespace player_test
