// A plot read back as pixels.
#include "plot_picture.h"

#include <cairo.h>

#include <cstdint>
#include <cstdlib>

namespace player_test {

// Stores the pixels row by row from the top, so that at() can find one by y * width_ + x. If cairo
// cannot read the PNG, no pixel is stored and nothing is reported here.
Picture::Picture(const std::filesystem::path& png) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        // Cairo asks for a flush before its pixel memory is read directly.
        cairo_surface_flush(surface);
        width_ = cairo_image_surface_get_width(surface);
        height_ = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        pixels_.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
        // Both of cairo's formats for a PNG hold a pixel as one native 32-bit
        // word, 0xAARRGGBB; the plots are opaque, so no alpha is undone.
        for (int y = 0; y < height_; ++y) {
            // The stride counts bytes and may include padding after the row, so the step is made
            // on the byte pointer, before the cast.
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < width_; ++x)
                pixels_.push_back({static_cast<int>(row[x] >> 16 & 0xFF), static_cast<int>(row[x] >> 8 & 0xFF),
                                   static_cast<int>(row[x] & 0xFF)});
        }
    }
    // A failed load still returns a surface object, so this runs on both paths.
    cairo_surface_destroy(surface);
}

// The caller keeps x and y inside the picture: x equal to width_ would land on the next row's
// first pixel.
Rgb Picture::at(int x, int y) const {
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// The three channel differences share one allowance of 30: 10 off in each still matches, 31 off in
// one alone does not.
bool Picture::is(int x, int y, Rgb colour) const {
    const Rgb p = at(x, y);
    return std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) <= 30;
}

// Scans column x downwards; matches in rows 3, 4, 5 and 9 give the runs 3 to 5 and 9 to 9, both
// ends included.
std::vector<RowRun> Picture::runs(int x, Rgb colour) const {
    std::vector<RowRun> found;
    for (int y = 0; y < height_; ++y) {
        if (!is(x, y, colour)) continue;
        if (!found.empty() && found.back().bottom == y - 1)
            found.back().bottom = y;
        else
            found.push_back({y, y});
    }
    return found;
}

}  // namespace player_test
