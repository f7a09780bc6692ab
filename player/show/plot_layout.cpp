// The plot's picture as a list of drawing operations on its canvas.
#include "plot_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plot_ticks.h"
#include "session_curves.h"
#include "session_time.h"

namespace player {

namespace {

// Turns a schedule view into an ordered list of paint operations. plotLayout() gets the reduced
// curves and fixes the time axis, then each panel's frame and value range, because axisX() and
// Panel::y() divide by those spans. Only then does it place grids and frames, captions, the curves
// inside one clip per panel, and last the legend. Several Canvas objects append to the same
// vector, so call order is paint order and later operations cover earlier ones.
constexpr double marginLeft = 90, marginRight = 200, marginTop = 50, marginBottom = 62;
constexpr double panelGap = 24;
// Room inside a panel's frame above and below the range of its values, so
// that a line at the range's edge is not hidden by the frame.
constexpr double panelInset = 8;
// The curves are reduced to two columns a unit of the time axis: finer than
// a pixel, so that smoothed lines look as they would with every point.
constexpr int curveColumns = static_cast<int>(2 * (plotWidth - marginLeft - marginRight));
constexpr double lineWidth = 2;
// Wider than a channel line, so that 1.25 units of the sum show on either side of a channel that
// lies exactly on it.
constexpr double sumWidth = 4.5;
const std::vector<double> dashed{6, 4};

// Channel lines in the order of ascending channel numbers, repeated beyond
// nine channels: dark enough to read on white, none of them grey.
constexpr PlotColour channelColours[] = {{31, 119, 180}, {255, 127, 14}, {44, 160, 44},
                                         {214, 39, 40},  {148, 103, 189}, {140, 86, 75},
                                         {227, 119, 194}, {188, 189, 34}, {23, 190, 207}};
constexpr PlotColour paper{255, 255, 255};
constexpr PlotColour sumColour{160, 160, 160};
constexpr PlotColour ink{0, 0, 0};
constexpr PlotColour gridColour{225, 225, 225};
constexpr PlotColour frameColour{90, 90, 90};

// Wraps around: the tenth channel, index 9, gets the first colour again.
PlotColour channelColour(size_t index) { return channelColours[index % std::size(channelColours)]; }

// One of the three panels: its frame on the canvas and the values it spans.
struct Panel {
    const char* label;
    double top, bottom;  // canvas
    double lo, hi;       // values

    // Canvas y grows downwards, so `hi` lands near the top. `hi` must differ from `lo`. The
    // amplitude panel's frame runs from about 524.7 to 738; with values 0 to 108, 0 is drawn at
    // 730 and 108 at about 532.7.
    double y(double value) const {
        const double inner = bottom - top - 2 * panelInset;
        return bottom - panelInset - (value - lo) / (hi - lo) * inner;
    }
};

double axisX(const PlotAxis& axis, double seconds) {
    return axis.left + (seconds - axis.start) / (axis.end - axis.start) * (axis.right - axis.left);
}

// The values a panel must show, with some room around them; a flat line gets
// a span around its value.
void fitRange(const std::vector<const std::vector<Curve>*>& curves, double scale, double& lo, double& hi) {
    // The incoming `lo` and `hi` are never read: the first point sets both, and without points the
    // range becomes 0 to 1.
    bool any = false;
    for (const auto* list : curves)
        for (const Curve& curve : *list)
            for (const CurvePoint& p : curve) {
                const double v = p.value * scale;
                lo = any ? std::min(lo, v) : v;
                hi = any ? std::max(hi, v) : v;
                any = true;
            }
    if (!any) {
        lo = 0;
        hi = 1;
        return;
    }
    double span = hi - lo;
    // The threshold grows with the values, so rounding noise on a large value still counts as
    // flat. A line flat at 10 gets a span of 2 and so the range 9.84 to 10.16; one flat at 0 gets
    // -0.08 to 0.08.
    if (span < 1e-9 * std::max(1.0, std::max(std::abs(lo), std::abs(hi)))) span = std::max(std::abs(hi) * 0.2, 1.0);
    lo -= span * 0.08;
    hi += span * 0.08;
}

// Appends operations to the list: text in ink and solid lines unless told
// otherwise.
class Canvas {
public:
    explicit Canvas(std::vector<PlotOp>& ops) : ops_(ops) {}

    void fill(PlotColour colour) { add(PlotOpKind::fill).colour = colour; }
    void text(double x, double y, std::string text, double size, double alignX, double alignY, double angle = 0,
              PlotColour colour = ink) {
        PlotOp& op = add(PlotOpKind::text);
        op.colour = colour;
        op.text = std::move(text);
        op.x = x;
        op.y = y;
        op.size = size;
        op.alignX = alignX;
        op.alignY = alignY;
        op.angle = angle;
    }
    void stroke(PlotColour colour, double width, std::vector<std::vector<PlotPoint>> paths,
                const std::vector<double>& dash = {}) {
        PlotOp& op = add(PlotOpKind::stroke);
        op.colour = colour;
        op.width = width;
        op.dash = dash;
        op.paths = std::move(paths);
    }
    void line(PlotColour colour, double width, PlotPoint from, PlotPoint to, const std::vector<double>& dash = {}) {
        stroke(colour, width, {{from, to}}, dash);
    }
    void rect(PlotColour colour, double width, double x, double y, double w, double h) {
        PlotOp& op = area(PlotOpKind::rect, x, y, w, h);
        op.colour = colour;
        op.width = width;
    }
    void clip(double x, double y, double w, double h) { area(PlotOpKind::clip, x, y, w, h); }
    void unclip() { add(PlotOpKind::unclip); }

private:
    // The reference holds only until the next operation is appended, which may move the whole
    // vector. Callers fill in their fields before they add another.
    PlotOp& add(PlotOpKind kind) {
        PlotOp& op = ops_.emplace_back();
        op.op = kind;
        return op;
    }
    PlotOp& area(PlotOpKind kind, double x, double y, double w, double h) {
        PlotOp& op = add(kind);
        op.x = x;
        op.y = y;
        op.w = w;
        op.h = h;
        return op;
    }

    std::vector<PlotOp>& ops_;
};

// `scale` has to be the one that the panel's range was fitted with, or the line leaves its panel.
std::vector<PlotPoint> curvePath(const Curve& curve, const PlotAxis& axis, const Panel& panel, double scale) {
    std::vector<PlotPoint> path;
    path.reserve(curve.size());
    for (const CurvePoint& p : curve) path.push_back({axisX(axis, p.seconds), panel.y(p.value * scale)});
    return path;
}

void frameAndGrid(std::vector<PlotOp>& ops, const Panel& panel, const PlotAxis& axis, const std::vector<Tick>& times,
                  bool timeLabels) {
    Canvas canvas(ops);
    std::vector<std::vector<PlotPoint>> grid;
    for (const Tick& t : times) {
        const double x = axisX(axis, t.value);
        grid.push_back({{x, panel.top}, {x, panel.bottom}});
    }
    const std::vector<Tick> values = valueTicks(panel.lo, panel.hi, 6);
    for (const Tick& v : values) grid.push_back({{axis.left, panel.y(v.value)}, {axis.right, panel.y(v.value)}});
    // The whole grid is one stroke, and it goes in before the frame and the curves so that both
    // are painted over it.
    canvas.stroke(gridColour, 1, std::move(grid));

    canvas.rect(frameColour, 1, axis.left, panel.top, axis.right - axis.left, panel.bottom - panel.top);

    // Right-aligned, so labels of any length end 6 units left of the frame.
    for (const Tick& v : values) canvas.text(axis.left - 6, panel.y(v.value), v.label, 12, 1, 0.5);
    if (timeLabels)
        for (const Tick& t : times) canvas.text(axisX(axis, t.value), panel.bottom + 6, t.label, 12, 0.5, 0);

    // The quantity, written upwards beside the panel.
    canvas.text(22, (panel.top + panel.bottom) / 2, panel.label, 14, 0.5, 0.5, -90);
}

void legendEntry(Canvas& canvas, double x, double y, PlotColour colour, double width, bool dash,
                 const std::string& text) {
    canvas.line(colour, width, {x, y}, {x + 28, y}, dash ? dashed : std::vector<double>{});
    canvas.text(x + 36, y, text, 13, 0, 0.5);
}

void legend(std::vector<PlotOp>& ops, const SessionCurves& curves, double x, double top, double bottom) {
    Canvas canvas(ops);
    constexpr double rowHeight = 20;
    double y = top + 10;
    // Rows stay for the sum and full scale; channels that do not fit are counted.
    const size_t room = static_cast<size_t>(std::max(0.0, (bottom - top) / rowHeight - 3.5));
    // When the channels do not fit, one row goes to the count: 31 channels with room for 30 show
    // 29 and "+ 2 more". Taking at least 1 before subtracting keeps the unsigned result from
    // wrapping.
    const size_t shown = curves.channels.size() <= room ? curves.channels.size() : std::max<size_t>(room, 1) - 1;
    for (size_t i = 0; i < shown; ++i, y += rowHeight)
        legendEntry(canvas, x, y, channelColour(i), lineWidth + 1, false,
                    "channel " + std::to_string(curves.channels[i].num));
    if (shown < curves.channels.size()) {
        canvas.text(x + 36, y, "+ " + std::to_string(curves.channels.size() - shown) + " more", 13, 0, 0.5);
        y += rowHeight;
    }
    y += rowHeight / 2;
    legendEntry(canvas, x, y, sumColour, sumWidth, false, "all channels");
    legendEntry(canvas, x, y + rowHeight, ink, 1, true, "full scale");
}

}  // namespace

const char* opName(PlotOpKind kind) {
    // Without a default case, a compiler that checks switches can point out a kind added later but
    // not named here.
    switch (kind) {
        case PlotOpKind::fill: return "fill";
        case PlotOpKind::stroke: return "stroke";
        case PlotOpKind::rect: return "rect";
        case PlotOpKind::clip: return "clip";
        case PlotOpKind::unclip: return "unclip";
        case PlotOpKind::text: return "text";
    }
    return "";
}

const char* quantityName(PlotQuantity quantity) {
    switch (quantity) {
        case PlotQuantity::beat: return "beat";
        case PlotQuantity::carrier: return "carrier";
        case PlotQuantity::amplitude: return "amplitude";
    }
    return "";
}

std::string colourText(PlotColour colour) {
    // Exactly "#", six digits and the closing zero; each part is a byte and so never needs more
    // than two digits. {31, 119, 180} gives "#1f77b4".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

PlotLayout plotLayout(const tono_schedule_view& view, int32_t endFrames, const char* title) {
    const SessionCurves curves = sessionCurves(view, endFrames, curveColumns);
    PlotLayout layout;
    std::vector<PlotOp>& ops = layout.ops;
    Canvas canvas(ops);
    canvas.fill(paper);

    PlotAxis& axis = layout.axis;
    axis = {marginLeft, plotWidth - marginRight, curves.startSeconds, curves.endSeconds};
    // A session of no length would make axisX() divide by zero, so its axis is one second long.
    if (!(axis.end > axis.start)) axis.end = axis.start + 1;

    // These hold pointers into `curves` and `sum`, which must stay in place until the ranges are
    // fitted.
    std::vector<const std::vector<Curve>*> beats, carriers, amplitudes;
    for (const ChannelCurves& c : curves.channels) {
        beats.push_back(&c.beat);
        carriers.push_back(&c.carrier);
        amplitudes.push_back(&c.amplitude);
    }
    const std::vector<Curve> sum{curves.sum};
    // The sum can rise above every single channel, so it has to count towards the range.
    amplitudes.push_back(&sum);

    // (800 - 50 - 62 - 48) / 3, about 213.3 units for each panel.
    const double panelHeight = (plotHeight - marginTop - marginBottom - 2 * panelGap) / 3;
    const char* beatLabel = curves.pulses ? "beat, pulse rate (Hz)" : "beat (Hz)";
    Panel panels[3] = {{beatLabel, 0, 0, 0, 0}, {"carrier (Hz)", 0, 0, 0, 0}, {"amplitude (%)", 0, 0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        panels[i].top = marginTop + i * (panelHeight + panelGap);
        panels[i].bottom = panels[i].top + panelHeight;
    }
    fitRange(beats, 1, panels[0].lo, panels[0].hi);
    fitRange(carriers, 1, panels[1].lo, panels[1].hi);
    // The amplitude panel always reaches from silence to full scale.
    fitRange(amplitudes, 100, panels[2].lo, panels[2].hi);
    panels[2].lo = 0;
    // 108 is what fitRange() gives for 0 to 100, so quiet sessions share one scale with full scale
    // in view. A sum that climbs from 0 to 150 raises the top to 162.
    panels[2].hi = std::max(panels[2].hi, 108.0);

    constexpr PlotQuantity quantities[3] = {PlotQuantity::beat, PlotQuantity::carrier, PlotQuantity::amplitude};
    for (int i = 0; i < 3; ++i) {
        // Read only after the ranges are final, since the canvas positions of `lo` and `hi` are
        // worked out from them.
        const Panel& panel = panels[i];
        layout.panels.push_back(
            {quantities[i], panel.top, panel.bottom, panel.lo, panel.hi, panel.y(panel.lo), panel.y(panel.hi)});
    }
    for (size_t c = 0; c < curves.channels.size(); ++c)
        layout.channels.push_back({curves.channels[c].num, channelColour(c)});

    // One flag serves both the marks and the caption, so the two agree. A session of exactly 3600
    // seconds already shows hours.
    const bool withHours = endFrames / view.rate >= 3600;
    const std::vector<Tick> times = timeTicks(axis.start, axis.end, 10, withHours);
    for (int i = 0; i < 3; ++i) frameAndGrid(ops, panels[i], axis, times, i == 2);

    const char* timeCaption = withHours ? "time (hours:minutes:seconds)" : "time (minutes:seconds)";
    canvas.text((axis.left + axis.right) / 2, plotHeight - 8, timeCaption, 14, 0.5, 1);
    // A std::string must not be built from a null pointer, so no title becomes an empty text.
    canvas.text(axis.left, marginTop - 16, title != nullptr ? title : "", 16, 0, 1);
    canvas.text(axis.right, marginTop - 16, "length " + clockText(endFrames, view.rate), 16, 1, 1);

    for (int i = 0; i < 3; ++i) {
        const Panel& panel = panels[i];
        canvas.clip(axis.left, panel.top, axis.right - axis.left, panel.bottom - panel.top);
        if (i == 2) {
            // Under the channels, so that a channel sounding alone stays visible on it.
            canvas.stroke(sumColour, sumWidth, {curvePath(curves.sum, axis, panel, 100)});
            // Over the sum but under the channels. 100 is in view because the panel's top is at
            // least 108.
            canvas.line(ink, 1, {axis.left, panel.y(100)}, {axis.right, panel.y(100)}, dashed);
        }
        for (size_t c = 0; c < curves.channels.size(); ++c) {
            const ChannelCurves& channel = curves.channels[c];
            // The index follows the order in which `panels` was set up and fitted: beat, carrier,
            // amplitude. Changing that order means changing it here too, along with the factor of
            // 100 that turns fractions into percent.
            const std::vector<Curve>& lines = i == 0 ? channel.beat : i == 1 ? channel.carrier : channel.amplitude;
            // Each line stroked on its own, so that where two lines of a
            // channel meet they overlap as two strokes do.
            for (const Curve& curve : lines)
                canvas.stroke(channelColour(c), lineWidth, {curvePath(curve, axis, panel, i == 2 ? 100 : 1)});
        }
        // Ends this panel's clip before the next begins; otherwise the next panel's curves and the
        // legend, which lies outside the frames, would be cut off.
        canvas.unclip();
    }
    legend(ops, curves, axis.right + 24, panels[0].top, panels[2].bottom);
    return layout;
}

}  // namespace player
