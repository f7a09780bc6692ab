// "--plot FILE": the loaded schedule drawn with cairo, as PNG, SVG or PDF.
#include "session_plot.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#ifdef TONO_RUN_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "file_extension.h"
#include "player_error.h"
#include "plot_ticks.h"
#include "session_curves.h"
#include "session_time.h"

namespace player {

namespace {

enum class Format { png, svg, pdf, unknown };

Format formatOf(const char* fileName) {
    const std::string extension = fileExtension(fileName);
    if (extension == ".png") return Format::png;
    if (extension == ".svg") return Format::svg;
    if (extension == ".pdf") return Format::pdf;
    return Format::unknown;
}

// The picture is laid out on a canvas of these units: pixels in a PNG and
// an SVG; a PDF page is the canvas scaled to pdfScale points a unit, which at
// 96 dots an inch shows it at its pixel size.
constexpr double canvasWidth = 1200, canvasHeight = 800;
constexpr double pdfScale = 0.75;

constexpr double marginLeft = 90, marginRight = 200, marginTop = 50, marginBottom = 62;
constexpr double panelGap = 24;
// Room inside a panel's frame above and below the range of its values, so
// that a line at the range's edge is not hidden by the frame.
constexpr double panelInset = 8;
// The curves are reduced to two columns a unit of the time axis: finer than
// a pixel, so that smoothed lines look as they would with every point.
constexpr int curveColumns = static_cast<int>(2 * (canvasWidth - marginLeft - marginRight));
constexpr double lineWidth = 2;
constexpr double sumWidth = 4.5;

struct Colour {
    double r, g, b;
};

constexpr Colour rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Channel lines in the order of ascending channel numbers, repeated beyond
// nine channels: dark enough to read on white, none of them grey.
constexpr Colour channelColours[] = {rgb(31, 119, 180), rgb(255, 127, 14), rgb(44, 160, 44),
                                     rgb(214, 39, 40),  rgb(148, 103, 189), rgb(140, 86, 75),
                                     rgb(227, 119, 194), rgb(188, 189, 34), rgb(23, 190, 207)};
constexpr Colour sumColour = rgb(160, 160, 160);
constexpr Colour ink = rgb(0, 0, 0);
constexpr Colour gridColour = rgb(225, 225, 225);
constexpr Colour frameColour = rgb(90, 90, 90);

Colour channelColour(size_t index) { return channelColours[index % std::size(channelColours)]; }

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// One of the three panels: its frame on the canvas and the values it spans.
struct Panel {
    const char* label;
    double top, bottom;  // canvas
    double lo, hi;       // values

    double y(double value) const {
        const double inner = bottom - top - 2 * panelInset;
        return bottom - panelInset - (value - lo) / (hi - lo) * inner;
    }
};

// The time axis, shared by the panels.
struct TimeAxis {
    double left, right;  // canvas
    double start, end;   // seconds

    double x(double seconds) const { return left + (seconds - start) / (end - start) * (right - left); }
};

// The values a panel must show, with some room around them; a flat line gets
// a span around its value.
void fitRange(const std::vector<const std::vector<Curve>*>& curves, double scale, double& lo, double& hi) {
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
    if (span < 1e-9 * std::max(1.0, std::max(std::abs(lo), std::abs(hi)))) span = std::max(std::abs(hi) * 0.2, 1.0);
    lo -= span * 0.08;
    hi += span * 0.08;
}

// Writes `text` with the point (x, y) at a place of its ink box: alignX 0,
// 0.5 or 1 for its left, middle or right; alignY likewise for top to bottom.
void showText(cairo_t* cr, double x, double y, const std::string& text, double alignX, double alignY) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_move_to(cr, x - extents.x_bearing - extents.width * alignX, y - extents.y_bearing - extents.height * alignY);
    cairo_show_text(cr, text.c_str());
}

void drawCurve(cairo_t* cr, const Curve& curve, const TimeAxis& axis, const Panel& panel, double scale) {
    for (size_t i = 0; i < curve.size(); ++i) {
        const double x = axis.x(curve[i].seconds), y = panel.y(curve[i].value * scale);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
}

void drawFrameAndGrid(cairo_t* cr, const Panel& panel, const TimeAxis& axis, const std::vector<Tick>& times,
                      bool timeLabels) {
    cairo_set_line_width(cr, 1);
    setColour(cr, gridColour);
    for (const Tick& t : times) {
        cairo_move_to(cr, axis.x(t.value), panel.top);
        cairo_line_to(cr, axis.x(t.value), panel.bottom);
    }
    const std::vector<Tick> values = valueTicks(panel.lo, panel.hi, 6);
    for (const Tick& v : values) {
        cairo_move_to(cr, axis.left, panel.y(v.value));
        cairo_line_to(cr, axis.right, panel.y(v.value));
    }
    cairo_stroke(cr);

    setColour(cr, frameColour);
    cairo_rectangle(cr, axis.left, panel.top, axis.right - axis.left, panel.bottom - panel.top);
    cairo_stroke(cr);

    setColour(cr, ink);
    cairo_set_font_size(cr, 12);
    for (const Tick& v : values) showText(cr, axis.left - 6, panel.y(v.value), v.label, 1, 0.5);
    if (timeLabels)
        for (const Tick& t : times) showText(cr, axis.x(t.value), panel.bottom + 6, t.label, 0.5, 0);

    // The quantity, written upwards beside the panel.
    cairo_save(cr);
    cairo_set_font_size(cr, 14);
    cairo_translate(cr, 22, (panel.top + panel.bottom) / 2);
    cairo_rotate(cr, -std::numbers::pi / 2);
    showText(cr, 0, 0, panel.label, 0.5, 0.5);
    cairo_restore(cr);
}

void legendEntry(cairo_t* cr, double x, double y, Colour colour, double width, bool dashed, const std::string& text) {
    cairo_save(cr);
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    if (dashed) {
        const double dash[] = {6, 4};
        cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 28, y);
    cairo_stroke(cr);
    cairo_restore(cr);
    setColour(cr, ink);
    showText(cr, x + 36, y, text, 0, 0.5);
}

void drawLegend(cairo_t* cr, const SessionCurves& curves, double x, double top, double bottom) {
    constexpr double rowHeight = 20;
    cairo_set_font_size(cr, 13);
    double y = top + 10;
    // Rows stay for the sum and full scale; channels that do not fit are counted.
    const size_t room = static_cast<size_t>(std::max(0.0, (bottom - top) / rowHeight - 3.5));
    const size_t shown = curves.channels.size() <= room ? curves.channels.size() : std::max<size_t>(room, 1) - 1;
    for (size_t i = 0; i < shown; ++i, y += rowHeight)
        legendEntry(cr, x, y, channelColour(i), lineWidth + 1, false,
                    "channel " + std::to_string(curves.channels[i].num));
    if (shown < curves.channels.size()) {
        setColour(cr, ink);
        showText(cr, x + 36, y, "+ " + std::to_string(curves.channels.size() - shown) + " more", 0, 0.5);
        y += rowHeight;
    }
    y += rowHeight / 2;
    legendEntry(cr, x, y, sumColour, sumWidth, false, "all channels");
    legendEntry(cr, x, y + rowHeight, ink, 1, true, "full scale");
}

void draw(cairo_t* cr, const SessionCurves& curves, const tono_schedule_view& view, int32_t endFrames,
          const char* title) {
    setColour(cr, rgb(255, 255, 255));
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    TimeAxis axis{marginLeft, canvasWidth - marginRight, curves.startSeconds, curves.endSeconds};
    if (!(axis.end > axis.start)) axis.end = axis.start + 1;

    std::vector<const std::vector<Curve>*> beats, carriers, amplitudes;
    for (const ChannelCurves& c : curves.channels) {
        beats.push_back(&c.beat);
        carriers.push_back(&c.carrier);
        amplitudes.push_back(&c.amplitude);
    }
    const std::vector<Curve> sum{curves.sum};
    amplitudes.push_back(&sum);

    const double panelHeight = (canvasHeight - marginTop - marginBottom - 2 * panelGap) / 3;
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
    panels[2].hi = std::max(panels[2].hi, 108.0);

    const bool withHours = endFrames / view.rate >= 3600;
    const std::vector<Tick> times = timeTicks(axis.start, axis.end, 10, withHours);
    for (int i = 0; i < 3; ++i) drawFrameAndGrid(cr, panels[i], axis, times, i == 2);

    setColour(cr, ink);
    cairo_set_font_size(cr, 14);
    const char* timeCaption = withHours ? "time (hours:minutes:seconds)" : "time (minutes:seconds)";
    showText(cr, (axis.left + axis.right) / 2, canvasHeight - 8, timeCaption, 0.5, 1);
    cairo_set_font_size(cr, 16);
    showText(cr, axis.left, marginTop - 16, title, 0, 1);
    showText(cr, axis.right, marginTop - 16, "length " + clockText(endFrames, view.rate), 1, 1);

    for (int i = 0; i < 3; ++i) {
        const Panel& panel = panels[i];
        cairo_save(cr);
        cairo_rectangle(cr, axis.left, panel.top, axis.right - axis.left, panel.bottom - panel.top);
        cairo_clip(cr);
        if (i == 2) {
            // Under the channels, so that a channel sounding alone stays visible on it.
            setColour(cr, sumColour);
            cairo_set_line_width(cr, sumWidth);
            drawCurve(cr, curves.sum, axis, panel, 100);
            setColour(cr, ink);
            cairo_set_line_width(cr, 1);
            const double dash[] = {6, 4};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_move_to(cr, axis.left, panel.y(100));
            cairo_line_to(cr, axis.right, panel.y(100));
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        cairo_set_line_width(cr, lineWidth);
        for (size_t c = 0; c < curves.channels.size(); ++c) {
            setColour(cr, channelColour(c));
            const ChannelCurves& channel = curves.channels[c];
            const std::vector<Curve>& lines = i == 0 ? channel.beat : i == 1 ? channel.carrier : channel.amplitude;
            for (const Curve& curve : lines) drawCurve(cr, curve, axis, panel, i == 2 ? 100 : 1);
        }
        cairo_restore(cr);
    }
    drawLegend(cr, curves, axis.right + 24, panels[0].top, panels[2].bottom);
}

// Where cairo's output goes: the open plot file, remembering a failed write.
struct Sink {
    std::FILE* file;
    bool failed = false;
};

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
    Sink& sink = *static_cast<Sink*>(closure);
    if (std::fwrite(data, 1, length, sink.file) != length) sink.failed = true;
    return sink.failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

// cairo and the font library keep caches for the life of the process; they
// are let go once the picture is done, so that a leak check at the end of
// the run sees only what the player itself holds.
void releaseFontCaches() {
    cairo_debug_reset_static_data();
#ifdef TONO_RUN_HAVE_FONTCONFIG
    FcFini();
#endif
}

}  // namespace

void checkPlotFile(const char* fileName) {
    if (formatOf(fileName) == Format::unknown) error("Plot file must end in .png, .svg or .pdf: %s", fileName);
}

void plotSession(const tono_schedule_view& view, int32_t endFrames, const char* title, const char* fileName) {
    const SessionCurves curves = sessionCurves(view, endFrames, curveColumns);
    const Format format = formatOf(fileName);
    Sink sink{std::fopen(fileName, "wb")};
    if (sink.file == nullptr) error("Can't create plot file: %s", fileName);

    cairo_surface_t* surface = nullptr;
    switch (format) {
        case Format::png:
            surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(canvasWidth),
                                                 static_cast<int>(canvasHeight));
            break;
        case Format::svg:
            surface = cairo_svg_surface_create_for_stream(writeToSink, &sink, canvasWidth, canvasHeight);
            cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
            break;
        case Format::pdf:
        case Format::unknown:  // refused by checkPlotFile before loading
            surface = cairo_pdf_surface_create_for_stream(writeToSink, &sink, canvasWidth * pdfScale,
                                                          canvasHeight * pdfScale);
            break;
    }
    cairo_t* cr = cairo_create(surface);
    if (format == Format::pdf) cairo_scale(cr, pdfScale, pdfScale);
    draw(cr, curves, view, endFrames, title);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (format == Format::png && status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png_stream(surface, writeToSink, &sink);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);

    const bool closed = std::fclose(sink.file) == 0;
    releaseFontCaches();
    if (status == CAIRO_STATUS_NO_MEMORY) error("Out of memory");
    if (sink.failed || !closed) error("Write error in plot file: %s", fileName);
    if (status != CAIRO_STATUS_SUCCESS) error("Can't draw plot: %s", cairo_status_to_string(status));
}

}  // namespace player
