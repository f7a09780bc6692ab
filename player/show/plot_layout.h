// The plot's picture as a list of drawing operations on its canvas, worked
// out from the schedule without drawing anything: every painter (the cairo
// one of --plot, a browser's canvas) paints the same list in order and so
// shows the same picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zoverar.h"

namespace player {

// The canvas, in units that are pixels in a PNG, an SVG and a browser.
inline constexpr double plotWidth = 1200, plotHeight = 800;

struct PlotColour {
    uint8_t r, g, b;
    friend bool operator==(const PlotColour&, const PlotColour&) = default;
};

// "#rrggbb", as a web page writes a colour.
std::string colourText(PlotColour colour);

struct PlotPoint {
    double x, y;
};

enum class PlotOpKind {
    fill,    // the whole canvas painted in `colour`
    stroke,  // `paths` stroked together in `colour`, `width` and `dash`
    rect,    // the outline of the rectangle (x, y, w, h) in `colour` and `width`
    clip,    // what follows is drawn only inside (x, y, w, h), until the matching unclip
    unclip,  // the painter's state as it was at the matching clip
    text,    // `text` in `colour` and `size` at (x, y), aligned and turned
};

// The operation's name as a web page's display list calls it: "fill",
// "stroke", "rect", "clip", "unclip" or "text".
const char* opName(PlotOpKind kind);

// One drawing operation; each kind uses the fields its line above names.
//
// A stroke's paths are open polylines stroked together, as one path: where
// they cross, they are one shape. Lines join round. `dash` holds the on and
// off lengths; empty for a solid line.
//
// A text is in the plot's sans-serif face, `size` canvas units high. (x, y)
// is the point at (alignX, alignY) of the text's ink box, as the painter's
// font measures it: 0, 0.5 or 1 for its left, middle or right, and likewise
// top to bottom. With angle -90 it is written upwards, turned about (x, y).
struct PlotOp {
    PlotOpKind op = PlotOpKind::fill;
    PlotColour colour{0, 0, 0};
    double width = 0;
    std::vector<double> dash;
    std::vector<std::vector<PlotPoint>> paths;
    double x = 0, y = 0, w = 0, h = 0;
    std::string text;
    double size = 0;
    double alignX = 0, alignY = 0;
    double angle = 0;  // degrees: 0 or -90
};

// Where the time axis lies on the canvas, for mapping a point of the
// picture to a moment of the session.
struct PlotAxis {
    double left = 0, right = 0;  // canvas x
    double start = 0, end = 0;   // seconds
};

// What a value panel shows: the beat (with a pulse's rate) and the carrier
// in hertz, the amplitude in percent of full scale.
enum class PlotQuantity { beat, carrier, amplitude };

// The quantity's name as a web page calls it: "beat", "carrier" or "amplitude".
const char* quantityName(PlotQuantity quantity);

// Where a value panel lies on the canvas and how its values map to canvas y,
// for finding the value at a point of the picture: value `lo` is drawn at
// `yLo`, `hi` at `yHi`, and values between in proportion.
struct PlotPanel {
    PlotQuantity quantity = PlotQuantity::beat;
    double top = 0, bottom = 0;  // the panel's frame, canvas y
    double lo = 0, hi = 0;       // values
    double yLo = 0, yHi = 0;     // canvas y
};

// A channel's line colour, as its lines and its legend entry are drawn.
struct PlotChannel {
    int32_t num = 0;
    PlotColour colour{0, 0, 0};
};

// The painters paint `ops` alone; `axis`, `panels` and `channels` tell a
// page what the picture's points stand for.
struct PlotLayout {
    double width = plotWidth, height = plotHeight;
    PlotAxis axis;
    std::vector<PlotPanel> panels;      // top to bottom
    std::vector<PlotChannel> channels;  // in ascending channel number
    std::vector<PlotOp> ops;            // painted in order
};

// The picture of the session: beat, carrier and amplitude against time, one
// line per channel, the amplitudes' sum and full scale in the amplitude
// panel, the legend beside them and `title` above. `endFrames` is the
// session's end.
PlotLayout plotLayout(const tono_schedule_view& view, int32_t endFrames, const char* title);

}  // namespace player
