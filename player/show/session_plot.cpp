// "--plot FILE": the plot's layout painted with cairo, as PNG, SVG or PDF.
#include "session_plot.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#ifdef TONO_RUN_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "file_extension.h"
#include "player_error.h"
#include "plot_layout.h"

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

// A PDF page is the canvas scaled to pdfScale points a unit, which at 96
// dots an inch shows it at its pixel size.
constexpr double pdfScale = 0.75;

void setColour(cairo_t* cr, PlotColour c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// Writes `text` with the point (x, y) at a place of its ink box: alignX 0,
// 0.5 or 1 for its left, middle or right; alignY likewise for top to bottom.
void showText(cairo_t* cr, double x, double y, const std::string& text, double alignX, double alignY) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_move_to(cr, x - extents.x_bearing - extents.width * alignX, y - extents.y_bearing - extents.height * alignY);
    cairo_show_text(cr, text.c_str());
}

void strokePaths(cairo_t* cr, const PlotOp& op) {
    cairo_set_dash(cr, op.dash.empty() ? nullptr : op.dash.data(), static_cast<int>(op.dash.size()), 0);
    for (const std::vector<PlotPoint>& path : op.paths)
        for (size_t i = 0; i < path.size(); ++i)
            if (i == 0)
                cairo_move_to(cr, path[i].x, path[i].y);
            else
                cairo_line_to(cr, path[i].x, path[i].y);
    cairo_stroke(cr);
}

void paintText(cairo_t* cr, const PlotOp& op) {
    cairo_set_font_size(cr, op.size);
    if (op.angle == 0) {
        showText(cr, op.x, op.y, op.text, op.alignX, op.alignY);
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, op.x, op.y);
    // In quarter turns, so that a right angle is exactly pi / 2.
    cairo_rotate(cr, op.angle / 90 * (std::numbers::pi / 2));
    showText(cr, 0, 0, op.text, op.alignX, op.alignY);
    cairo_restore(cr);
}

// Paints the layout's operations in order. Each sets all the state it
// draws with, so that none depends on the one before.
void draw(cairo_t* cr, const PlotLayout& layout) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const PlotOp& op : layout.ops) {
        setColour(cr, op.colour);
        cairo_set_line_width(cr, op.width);
        switch (op.op) {
            case PlotOpKind::fill:
                cairo_paint(cr);
                break;
            case PlotOpKind::stroke:
                strokePaths(cr, op);
                break;
            case PlotOpKind::rect:
                cairo_set_dash(cr, nullptr, 0, 0);
                cairo_rectangle(cr, op.x, op.y, op.w, op.h);
                cairo_stroke(cr);
                break;
            case PlotOpKind::clip:
                cairo_save(cr);
                cairo_rectangle(cr, op.x, op.y, op.w, op.h);
                cairo_clip(cr);
                break;
            case PlotOpKind::unclip:
                cairo_restore(cr);
                break;
            case PlotOpKind::text:
                paintText(cr, op);
                break;
        }
    }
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
    const PlotLayout layout = plotLayout(view, endFrames, title);
    const Format format = formatOf(fileName);
    Sink sink{std::fopen(fileName, "wb")};
    if (sink.file == nullptr) error("Can't create plot file: %s", fileName);

    cairo_surface_t* surface = nullptr;
    switch (format) {
        case Format::png:
            surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(layout.width),
                                                 static_cast<int>(layout.height));
            break;
        case Format::svg:
            surface = cairo_svg_surface_create_for_stream(writeToSink, &sink, layout.width, layout.height);
            cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
            break;
        case Format::pdf:
        case Format::unknown:  // refused by checkPlotFile before loading
            surface = cairo_pdf_surface_create_for_stream(writeToSink, &sink, layout.width * pdfScale,
                                                          layout.height * pdfScale);
            break;
    }
    cairo_t* cr = cairo_create(surface);
    if (format == Format::pdf) cairo_scale(cr, pdfScale, pdfScale);
    draw(cr, layout);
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
