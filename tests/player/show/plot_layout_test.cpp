// The plot's layout, checked on its display list where a painter would go
// wrong with it: drawing off the canvas or outside a panel, clips left
// open, a time axis that does not reach the session's end, a legend that
// loses channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plot_layout.h"
#include "session_load.h"
#include "session_time.h"
#include "session_view.h"

namespace player {
namespace {

// A session loaded as the player loads it, and its layout.
struct LaidOut {
    tono_ctx* ctx = tono_init(framesPerSecond);
    int32_t end = 0;
    PlotLayout layout;

    // `endFrames` below 0: the player's own end, the latest event and its margin.
    explicit LaidOut(const std::string& session, int32_t endFrames = -1) {
        const SessionOutcome loaded = loadSession(ctx, session, SessionLoadOptions{});
        EXPECT_EQ(loaded.end, LoadEnd::whole) << loaded.refusal.message;
        end = endFrames >= 0 ? endFrames : loaded.latest + endMargin;
        layout = plotLayout(*takeView(ctx), end, "session.txt");
    }
    ~LaidOut() { tono_term(ctx); }
    LaidOut(const LaidOut&) = delete;
    LaidOut& operator=(const LaidOut&) = delete;

    std::vector<std::string> texts() const {
        std::vector<std::string> found;
        for (const PlotOp& op : layout.ops)
            if (op.op == PlotOpKind::text) found.push_back(op.text);
        return found;
    }
    bool hasText(const std::string& text) const {
        const std::vector<std::string> all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One line per channel from 1 to `count`, a tone each, quiet enough together.
std::string channels(int count) {
    std::string session;
    for (int c = 1; c <= count; ++c) session += std::to_string(c) + " " + std::to_string(c * 10) + " 200+4/0.5\n";
    return session;
}

constexpr PlotColour firstChannel{31, 119, 180};
constexpr PlotColour secondChannel{255, 127, 14};

struct SessionCase {
    const char* name;
    std::string text;
};

std::vector<SessionCase> sessions() {
    std::vector<SessionCase> cases;
    for (const char* name : {"focus-blocks.txt", "quick-start.txt", "relax-descent.txt", "wind-down.txt"})
        cases.push_back({name, fileText(std::string(ZOVERAR_EXAMPLES_DIR) + "/" + name)});
    cases.push_back({"empty", ""});
    cases.push_back({"noise and pulses, slid and silenced",
                     "1 0 pink/50\n2 0 200@8/20\n2 1000 ~300@4/20\n3 500 ~brown/30\n3 4000 -\n4 2000 ~-\n"});
    cases.push_back({"negative beats and a jump in carrier", "1 0 400-12/30\n1 3000 40+0.5/30\n1 3001 ~900-1/5\n"});
    cases.push_back({"forty channels", channels(40)});
    cases.push_back({"louder than full scale", "1 0 200+4/70\n2 0 300+5/60\n"});
    cases.push_back({"an hour and more", "1 0 200+10/40\n1 1800000 ~180+4/30\n1 3700000 ~150+2/20\n"});
    return cases;
}

bool inside(PlotPoint p, double x, double y, double w, double h) {
    constexpr double slack = 1e-9;
    return p.x >= x - slack && p.x <= x + w + slack && p.y >= y - slack && p.y <= y + h + slack;
}

// Everything lies on the canvas; every clip is closed before the next one
// opens and by the end; a curve, drawn in a clip, lies inside it, so that
// the clip hides nothing of it; texts are placed as a painter can place them.
TEST(PlotLayout, EveryOperationLiesOnTheCanvasAndCurvesInsideTheirPanels) {
    for (const SessionCase& c : sessions()) {
        SCOPED_TRACE(c.name);
        const LaidOut laid(c.text);
        const PlotLayout& layout = laid.layout;
        EXPECT_EQ(layout.width, 1200);
        EXPECT_EQ(layout.height, 800);
        ASSERT_FALSE(layout.ops.empty());
        EXPECT_EQ(layout.ops.front().op, PlotOpKind::fill) << "the canvas is painted first";

        const PlotOp* clip = nullptr;
        int clipped = 0;
        for (const PlotOp& op : layout.ops) {
            switch (op.op) {
                case PlotOpKind::fill:
                    break;
                case PlotOpKind::stroke:
                    EXPECT_GT(op.width, 0);
                    for (const auto& path : op.paths)
                        for (const PlotPoint& p : path) {
                            ASSERT_TRUE(inside(p, 0, 0, 1200, 800)) << p.x << ", " << p.y;
                            if (clip != nullptr) {
                                ASSERT_TRUE(inside(p, clip->x, clip->y, clip->w, clip->h)) << p.x << ", " << p.y;
                            }
                        }
                    break;
                case PlotOpKind::rect:
                case PlotOpKind::clip:
                    EXPECT_TRUE(inside({op.x, op.y}, 0, 0, 1200, 800));
                    EXPECT_TRUE(inside({op.x + op.w, op.y + op.h}, 0, 0, 1200, 800));
                    EXPECT_GT(op.w, 0);
                    EXPECT_GT(op.h, 0);
                    if (op.op == PlotOpKind::clip) {
                        EXPECT_EQ(clip, nullptr) << "a clip opened inside another";
                        clip = &op;
                        ++clipped;
                    }
                    break;
                case PlotOpKind::unclip:
                    EXPECT_NE(clip, nullptr) << "an unclip without its clip";
                    clip = nullptr;
                    break;
                case PlotOpKind::text:
                    EXPECT_TRUE(inside({op.x, op.y}, 0, 0, 1200, 800)) << op.text;
                    EXPECT_TRUE(op.angle == 0 || op.angle == -90) << op.text;
                    for (const double align : {op.alignX, op.alignY})
                        EXPECT_TRUE(align == 0 || align == 0.5 || align == 1) << op.text;
                    EXPECT_GT(op.size, 0);
                    break;
            }
        }
        EXPECT_EQ(clip, nullptr) << "a clip left open";
        EXPECT_EQ(clipped, 3) << "one clip a panel";
    }
}

// The time axis runs from the view's clock to the session's end, and a
// tone held to the end is drawn from the axis' left edge to its right one.
TEST(PlotLayout, TimeAxisMapsTheSessionOntoThePanels) {
    const LaidOut laid("1 0 200+10/50\n");
    const PlotAxis& axis = laid.layout.axis;
    EXPECT_EQ(axis.left, 90);
    EXPECT_EQ(axis.right, 1000);
    EXPECT_EQ(axis.start, 0);
    EXPECT_DOUBLE_EQ(axis.end, endMargin / double{framesPerSecond});

    // The channel's curves are its strokes in the panels, the legend's
    // sample of its line is outside them.
    int curves = 0;
    bool inPanel = false;
    for (const PlotOp& op : laid.layout.ops) {
        if (op.op == PlotOpKind::clip || op.op == PlotOpKind::unclip) inPanel = op.op == PlotOpKind::clip;
        if (!inPanel || op.op != PlotOpKind::stroke || op.colour != firstChannel) continue;
        ASSERT_EQ(op.paths.size(), 1u);
        ASSERT_GE(op.paths[0].size(), 2u);
        ++curves;
        EXPECT_DOUBLE_EQ(op.paths[0].front().x, axis.left);
        EXPECT_DOUBLE_EQ(op.paths[0].back().x, axis.right);
    }
    EXPECT_EQ(curves, 3) << "beat, carrier and amplitude";

    // A session without events still gets a second of axis to draw on.
    const LaidOut empty("", 0);
    EXPECT_GT(empty.layout.axis.end, empty.layout.axis.start);
}

// The amplitude panel's lines stand against its dashed full-scale line:
// 50 % halfway up to it, 25 % a quarter, the sum of both three quarters.
TEST(PlotLayout, AmplitudesStandAgainstFullScale) {
    const LaidOut laid("1 0 200+10/50\n2 0 300+10/25\n");
    int panel = 0;
    double fullScale = 0, half = 0, quarter = 0, sum = 0;
    for (const PlotOp& op : laid.layout.ops) {
        if (op.op == PlotOpKind::clip) ++panel;
        if (op.op == PlotOpKind::unclip && panel == 3) break;
        if (panel != 3 || op.op != PlotOpKind::stroke) continue;
        const double y = op.paths.at(0).at(1).y;  // flat lines: any point will do
        if (!op.dash.empty()) fullScale = y;
        else if (op.colour == firstChannel) half = y;
        else if (op.colour == secondChannel) quarter = y;
        else sum = y;
    }
    ASSERT_LT(fullScale, half);
    const double zero = half + (half - fullScale);
    EXPECT_NEAR(quarter, zero - (zero - fullScale) / 4, 1e-3);
    EXPECT_NEAR(sum, zero - (zero - fullScale) * 3 / 4, 1e-3);
}

// The legend lists channels in ascending order while they fit, and counts
// the rest in a last row, so that no channel goes unmentioned.
TEST(PlotLayout, LegendCountsTheChannelsThatDoNotFit) {
    struct Case {
        int channels;
        int listed;
        const char* more;  // empty: no such row
    };
    const Case cases[] = {{1, 1, ""}, {30, 30, ""}, {31, 29, "+ 2 more"}, {120, 29, "+ 91 more"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        const LaidOut laid(channels(c.channels));
        std::vector<std::string> listed, more;
        for (const std::string& text : laid.texts()) {
            if (text.rfind("channel ", 0) == 0) listed.push_back(text);
            if (text.rfind("+ ", 0) == 0) more.push_back(text);
        }
        ASSERT_EQ(listed.size(), static_cast<size_t>(c.listed));
        for (int i = 0; i < c.listed; ++i) EXPECT_EQ(listed[i], "channel " + std::to_string(i + 1));
        EXPECT_EQ(more, std::string(c.more).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.more});
        EXPECT_TRUE(laid.hasText("all channels"));
        EXPECT_TRUE(laid.hasText("full scale"));
    }
}

// The captions follow the session: hours from an hour of session on, and
// the beat panel names pulse rates when a pulse is drawn on it.
TEST(PlotLayout, CaptionsFollowTheSession) {
    struct Case {
        const char* name;
        const char* session;
        int32_t end;
        const char* timeCaption;
        const char* beatCaption;
        const char* length;
    };
    constexpr int32_t hour = 3600 * framesPerSecond;
    const Case cases[] = {
        {"JustUnderAnHour", "1 0 200+4/20\n", hour - 441, "time (minutes:seconds)", "beat (Hz)", "length 0:59:59.990"},
        {"AnHour", "1 0 200+4/20\n", hour, "time (hours:minutes:seconds)", "beat (Hz)", "length 1:00:00.000"},
        {"Pulses", "1 0 200@4/20\n", 44100, "time (minutes:seconds)", "beat, pulse rate (Hz)", "length 0:00:01.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaidOut laid(c.session, c.end);
        EXPECT_TRUE(laid.hasText(c.timeCaption));
        EXPECT_TRUE(laid.hasText(c.beatCaption));
        EXPECT_TRUE(laid.hasText(c.length));
        EXPECT_TRUE(laid.hasText("session.txt"));
        // Hours show in the time marks too: the last mark of an hour reads "1:00:00".
        EXPECT_EQ(laid.hasText("1:00:00"), std::string(c.name) == "AnHour");
    }
}

// Each value panel's scale gives back the values that its lines are drawn
// at, its frame is the one drawn, and the channels come with the colours of
// their lines: what a page needs to read a value off the picture.
TEST(PlotLayout, PanelScalesGiveBackTheValuesOfTheirLines) {
    const LaidOut laid("1 0 200+10/50\n2 0 300@4/25\n");
    const PlotLayout& layout = laid.layout;
    struct Want {
        const char* quantity;
        double first, second;  // the value of channel 1's line and of channel 2's
    };
    const Want wants[] = {{"beat", 10, 4}, {"carrier", 200, 300}, {"amplitude", 50, 25}};
    ASSERT_EQ(layout.panels.size(), std::size(wants));

    std::vector<const PlotOp*> frames;
    std::vector<double> firstY(3, NAN), secondY(3, NAN);
    int panel = -1;
    bool inPanel = false;  // the legend's samples of the lines are outside the panels
    for (const PlotOp& op : layout.ops) {
        if (op.op == PlotOpKind::rect) frames.push_back(&op);
        if (op.op == PlotOpKind::clip) ++panel;
        if (op.op == PlotOpKind::clip || op.op == PlotOpKind::unclip) inPanel = op.op == PlotOpKind::clip;
        if (!inPanel || op.op != PlotOpKind::stroke) continue;
        const double y = op.paths.at(0).at(1).y;  // flat lines: any point will do
        if (op.colour == firstChannel) firstY[panel] = y;
        if (op.colour == secondChannel) secondY[panel] = y;
    }
    ASSERT_EQ(frames.size(), 3u);
    for (size_t i = 0; i < std::size(wants); ++i) {
        const PlotPanel& p = layout.panels[i];
        SCOPED_TRACE(wants[i].quantity);
        EXPECT_STREQ(quantityName(p.quantity), wants[i].quantity);
        EXPECT_DOUBLE_EQ(p.top, frames[i]->y);
        EXPECT_DOUBLE_EQ(p.bottom, frames[i]->y + frames[i]->h);
        EXPECT_LT(p.yHi, p.yLo) << "higher values stand higher";
        const auto valueAt = [&p](double y) { return p.lo + (y - p.yLo) / (p.yHi - p.yLo) * (p.hi - p.lo); };
        EXPECT_NEAR(valueAt(firstY[i]), wants[i].first, 1e-4);
        EXPECT_NEAR(valueAt(secondY[i]), wants[i].second, 1e-4);
    }
    ASSERT_EQ(layout.channels.size(), 2u);
    EXPECT_EQ(layout.channels[0].num, 1);
    EXPECT_EQ(layout.channels[0].colour, firstChannel);
    EXPECT_EQ(layout.channels[1].num, 2);
    EXPECT_EQ(layout.channels[1].colour, secondChannel);
}

TEST(PlotLayout, ColourText) {
    EXPECT_EQ(colourText({31, 119, 180}), "#1f77b4");
    EXPECT_EQ(colourText({0, 0, 255}), "#0000ff");
}

}  // namespace
}  // namespace player
