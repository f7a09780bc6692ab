// "--plot FILE": each format written and read back by a real reader, then
// checked where known lines must and must not be; files that cannot be
// written end the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "case_name.h"
#include "child_process.h"
#include "plot_picture.h"
#include "player_run.h"

namespace player_test {
namespace {

namespace fs = std::filesystem;

// The first two channels' line colours, in ascending channel order.
constexpr Rgb firstChannel{31, 119, 180};
constexpr Rgb secondChannel{255, 127, 14};

// Channel 1 holds one tone for the whole session; channel 2 is silent until
// frame 44000 and then holds a tone lower in beat, higher in carrier and
// softer than channel 1's. The session ends at frame 52800.
constexpr const char* twoChannels = "1 0 200+10/50\n2 1000 300-6/20\n";
constexpr double sessionSeconds = 52800 / 44100.0;
constexpr double secondEntersSeconds = 44000 / 44100.0;

struct FormatCase {
    const char* name;
    const char* file;   // the plot file
    std::string magic;  // how the file begins
    // The program that turns it into read.png: empty for a PNG, which cairo
    // reads itself, and "-" where the machine lacks the program.
    std::string reader;
    std::vector<std::string> readerArgs;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class PlotFormat : public testing::TestWithParam<FormatCase> {
protected:
    Sandbox box;
};

bool sameRows(const std::vector<RowRun>& a, const std::vector<RowRun>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i].middle() - b[i].middle()) > 1) return false;
    return true;
}

TEST_P(PlotFormat, ReadsBackWithTheLinesInPlace) {
    const FormatCase& c = GetParam();
    if (c.reader == "-") GTEST_SKIP() << "no reader for " << c.name << " on this machine";
    box.write("s.txt", twoChannels);
    const RunResult r = box.run({"--plot", c.file, "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(box.exists("out.wav"));
    ASSERT_EQ(box.read(c.file).rfind(c.magic, 0), 0u);

    fs::path png = box.work() / c.file;
    if (!c.reader.empty()) {
        const test_support::ChildResult read = test_support::runChild(c.reader, c.readerArgs, box.work());
        ASSERT_EQ(read.status, 0) << read.err;
        png = box.work() / "read.png";
    }
    const Picture p(png);
    ASSERT_TRUE(p.readable());
    EXPECT_EQ(p.width(), 1200);
    EXPECT_EQ(p.height(), 800);
    EXPECT_TRUE(p.is(2, 2, {255, 255, 255}));

    // Channel 1 shows one flat line in each panel: beat, carrier, amplitude.
    const int middle = p.width() / 2;
    const std::vector<RowRun> first = p.runs(middle, firstChannel);
    ASSERT_EQ(first.size(), 3u);
    // Its beat line spans the time axis, from the session's start to its end.
    const int y = first[0].middle();
    int left = middle, right = middle;
    while (left > 0 && p.is(left - 1, y, firstChannel)) --left;
    while (right + 1 < p.width() && p.is(right + 1, y, firstChannel)) ++right;
    ASSERT_GT(right - left, p.width() / 2);
    const auto column = [&](double seconds) {
        return left + static_cast<int>((right - left) * seconds / sessionSeconds);
    };

    const int before = column(secondEntersSeconds * 0.5);
    const int after = column((secondEntersSeconds + sessionSeconds) / 2);
    EXPECT_TRUE(sameRows(p.runs(before, firstChannel), first));
    EXPECT_TRUE(sameRows(p.runs(after, firstChannel), first));
    EXPECT_TRUE(p.runs(before, secondChannel).empty());
    const std::vector<RowRun> second = p.runs(after, secondChannel);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_GT(second[0].top, first[0].bottom);  // beat -6 Hz below +10 Hz
    EXPECT_LT(second[1].bottom, first[1].top);  // carrier 300 Hz above 200 Hz
    EXPECT_GT(second[2].top, first[2].bottom);  // 20 % below 50 %
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PlotFormat,
    testing::Values(FormatCase{"Png", "plot.png", "\x89PNG\r\n", "", {}},
                    FormatCase{"Svg", "plot.svg", "<?xml", RSVG_CONVERT_PATH, {"-o", "read.png", "plot.svg"}},
                    // 96 dots an inch show the page at the picture's own size.
                    FormatCase{"Pdf", "plot.pdf", "%PDF-", PDFTOPPM_PATH,
                               {"-r", "96", "-png", "-singlefile", "plot.pdf", "read"}},
                    FormatCase{"UpperCaseExtension", "PLOT.PNG", "\x89PNG\r\n", "", {}}),
    CaseName{});

// A noise has no frequencies: it shows on the amplitude panel alone. A
// pulse shows its rate on the beat panel and its carrier on the carrier
// panel.
TEST(Plot, NoiseOnTheAmplitudePanelAlonePulseOnAll) {
    Sandbox box;
    box.write("s.txt", "1 0 pink/50\n2 0 200@8/20\n2 1000 300@4/20\n");
    const RunResult r = box.run({"--plot", "p.png", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture p(box.work() / "p.png");
    ASSERT_TRUE(p.readable());
    const int middle = p.width() / 2;
    const std::vector<RowRun> noise = p.runs(middle, firstChannel);
    const std::vector<RowRun> pulse = p.runs(middle, secondChannel);
    ASSERT_EQ(noise.size(), 1u);
    ASSERT_EQ(pulse.size(), 3u);
    EXPECT_GT(noise[0].top, pulse[1].bottom) << "the noise is on the lowest panel";
    EXPECT_LT(noise[0].bottom, pulse[2].top) << "50 % above 20 %";
}

// A session of 100,000 events a millisecond apart: its picture costs what
// the picture shows, not what the session holds, and the two one-millisecond
// extremes among them still set the carrier panel's range and are drawn.
TEST(Plot, ManyEventsMakeASmallFileThatKeepsTheExtremes) {
    Sandbox box;
    std::string session;
    for (int i = 0; i < 100000; ++i) {
        const int carrier = i == 30000 ? 1000 : i == 70000 ? 50 : i % 2 == 0 ? 200 : 250;
        session += "1 " + std::to_string(i) + " " + std::to_string(carrier) + "+4/20\n";
    }
    box.write("s.txt", session);
    const RunResult r = box.run({"-q", "--plot", "p.svg", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Every point kept, the file would take about 10 MB.
    EXPECT_LT(fs::file_size(box.work() / "p.svg"), 1u << 20);

    ASSERT_EQ(box.run({"-q", "--plot", "p.png", "s.txt"}).status, 0);
    const Picture p(box.work() / "p.png");
    ASSERT_TRUE(p.readable());
    // The carrier panel, as the plot lays it out: 50 Hz to 1000 Hz with 8 %
    // of the span as room above and below, inside an inset of 8 rows.
    const double panelHeight = (800 - 50 - 62 - 2 * 24) / 3.0;
    const double top = 50 + panelHeight + 24, bottom = top + panelHeight;
    const auto row = [&](double hertz) {
        const double lo = 50 - 0.08 * 950, hi = 1000 + 0.08 * 950;
        return bottom - 8 - (hertz - lo) / (hi - lo) * (panelHeight - 16);
    };
    int highest = p.height(), lowest = 0;
    for (int x = 90; x < 1000; ++x)
        for (const RowRun& run : p.runs(x, firstChannel))
            if (run.top > top && run.bottom < bottom) {
                highest = std::min(highest, run.top);
                lowest = std::max(lowest, run.bottom);
            }
    EXPECT_NEAR(highest, row(1000), 3);
    EXPECT_NEAR(lowest, row(50), 3);
}

// A session without a channel still has its axes and its length.
TEST(Plot, EmptySession) {
    Sandbox box;
    box.write("s.txt", "");
    const RunResult r = box.run({"--plot", "p.png", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture p(box.work() / "p.png");
    ASSERT_TRUE(p.readable());
    EXPECT_EQ(p.width(), 1200);
}

TEST(Plot, WithWriteFileBothAreWritten) {
    Sandbox box;
    box.write("s.txt", twoChannels);
    const RunResult r = box.run({"-W", "--plot", "p.svg", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(box.read("out.wav").size(), 44u + 4u * 52800u);
    EXPECT_EQ(box.read("p.svg").rfind("<?xml", 0), 0u);
}

// A name the player cannot draw into is refused before the session is read.
TEST(Plot, UnknownFormatRefusedBeforeLoading) {
    Sandbox box;
    box.write("s.txt", twoChannels);
    const RunResult r = box.run({"--plot", "p.jpg", "s.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Plot file must end in .png, .svg or .pdf: p.jpg\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(box.exists("p.jpg"));
}

struct UnwritableCase {
    const char* name;
    const char* file;
    bool full;  // the file is a full device rather than a place that does not exist
    const char* err;
    friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
};

class UnwritablePlot : public testing::TestWithParam<UnwritableCase> {
protected:
    Sandbox box;
};

// The run ends at the plot, after the echo, before out.wav.
TEST_P(UnwritablePlot, EndsTheRun) {
    const UnwritableCase& c = GetParam();
    box.write("s.txt", twoChannels);
    if (c.full) fs::create_symlink("/dev/full", box.work() / c.file);
    const RunResult r = box.run({"-W", "--plot", c.file, "s.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.rfind("   1        0 0 200+10/50\n", 0), 0u) << r.out;
    EXPECT_FALSE(box.exists("out.wav"));
}

INSTANTIATE_TEST_SUITE_P(
    Plot, UnwritablePlot,
    testing::Values(UnwritableCase{"NoSuchDirectory", "missing/p.png", false,
                                   "Can't create plot file: missing/p.png\n"},
                    UnwritableCase{"FullPng", "p.png", true, "Write error in plot file: p.png\n"},
                    UnwritableCase{"FullSvg", "p.svg", true, "Write error in plot file: p.svg\n"},
                    UnwritableCase{"FullPdf", "p.pdf", true, "Write error in plot file: p.pdf\n"}),
    CaseName{});

}  // namespace
}  // namespace player_test
