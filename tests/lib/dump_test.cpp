// The debug dump, compared as whole texts: the one place where its lines and
// their hexadecimal fields are written out in full.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "capture.h"
#include "signal_measure.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

// Hands tono_debug_dump the stream that written_by supplies and returns what was written as one
// string. The context is dumped as it stands, so a test must do its scheduling and rendering
// first.
std::string dump(tono_ctx* ctx) {
    return written_by([ctx](FILE* out) { tono_debug_dump(ctx, out); });
}

// Holds only for a context made at 44100 frames per second that has rendered nothing, since the
// rate and the time are written out in it. A test with another rate or with frames already played
// has to look for single lines instead.
const std::string new_context_lines =
    "Sampling rate: 44100\n"
    "Genbuf length: 4096 samples\n"
    "Now time:      0 ms\n";

// The silence with which a channel starts, made by the binaural type.
const std::string silence_entry =
    "  0 ms (OFF):\n"
    "    phase L: 00000000, R: 00000000\n"
    "    carrier: 00000000.0000, inc 00000000\n"
    "    beat:    00000000.0000, inc 00000000\n"
    "    amp:     00000000,      inc 00000000\n";

// The lambda at the end of the instantiation turns name into part of the test's name, so each must
// be unique and made of letters, digits and underscores.
struct DumpCase {
    const char* name;
    std::vector<timed_spec> events;  // scheduled in order at 44100 frames per second
    std::string channels;            // what follows the context's own lines
    // GoogleTest finds this by argument-dependent lookup and prints the case's name, where it
    // would otherwise show the struct's raw bytes.
    friend void PrintTo(const DumpCase& c, std::ostream* os) { *os << c.name; }
};

class Dump : public ::testing::TestWithParam<DumpCase> {};

// Nothing is rendered before the dump, so the text depends on the scheduling alone. Comparing it
// whole also catches an extra line or a changed order.
TEST_P(Dump, ListsTheContextThenEachChannelNewestFirst) {
    tono_ctx* ctx = tono_init(44100);
    // A null return means the event was accepted. A refused spec ends the test here, before its
    // missing voice can show up as a difference in the text.
    for (const timed_spec& e : GetParam().events)
        ASSERT_EQ(tono_set(ctx, e.channel, e.time, e.slide, e.spec), nullptr) << e.spec;
    EXPECT_EQ(dump(ctx), new_context_lines + GetParam().channels);
    tono_term(ctx);
}

// Steps are fractions of 2^32 per frame: 200 Hz gives 200 * 2^32 / 44100 = 19478310, or 01293726.
// A binaural beat is stored as half its frequency, so 10 Hz gives 486958, or 00076E2E, while a
// pulse's rate of 10 Hz is stored whole as 000EDC5B. Amplitude 50 is 7FFFFFFF. A slide's inc is
// the difference divided by its frames and cut toward zero: from 50 to 10 over 44100 frames,
// -1717986918 / 44100 becomes -38956, or FFFF67D4.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dump,
    ::testing::Values(
        DumpCase{"NewContextShowsOnlyItsOwnLines", {}, ""},
        DumpCase{"OneEventAtFrameZero",
                 {{1, 0, 0, "200+10/50"}},
                 "Channel 1:\n" + silence_entry +
                     "  0 ms:\n"
                     "    phase L: 00000000, R: 00000000\n"
                     "    carrier: 01293726.0000, inc 00000000\n"
                     "    beat:    00076E2E.0000, inc 00000000\n"
                     "    amp:     7FFFFFFF,      inc 00000000\n"},
        DumpCase{"SlideFromSilenceListsTheOffDuplicate",
                 {{1, 44100, 1, "300+4/10"}},
                 "Channel 1:\n" + silence_entry +
                     "  0 ms (OFF):\n"
                     "    phase L: 00000000, R: 00000000\n"
                     "    carrier: 01BDD2B9.0000, inc 00000000\n"
                     "    beat:    0002F8DF.0000, inc 00000000\n"
                     "    amp:     00000000,      inc 0000260B\n"
                     "  1000 ms:\n"
                     "    phase L: 00000000, R: 00000000\n"
                     "    carrier: 01BDD2B9.0000, inc 00000000\n"
                     "    beat:    0002F8DF.0000, inc 00000000\n"
                     "    amp:     19999999,      inc 00000000\n"},
        // A negative beat and a falling loudness show as 32-bit patterns.
        DumpCase{"NegativeFieldsShowAsTheir32BitPatterns",
                 {{1, 0, 0, "200-10/50"}, {1, 44100, 1, "200-10/10"}},
                 "Channel 1:\n" + silence_entry +
                     "  0 ms:\n"
                     "    phase L: 00000000, R: 00000000\n"
                     "    carrier: 01293726.0000, inc 00000000\n"
                     "    beat:    FFF891D2.0000, inc 00000000\n"
                     "    amp:     7FFFFFFF,      inc FFFF67D4\n"
                     "  1000 ms:\n"
                     "    phase L: 00000000, R: 00000000\n"
                     "    carrier: 01293726.0000, inc 00000000\n"
                     "    beat:    FFF891D2.0000, inc 00000000\n"
                     "    amp:     19999999,      inc 00000000\n"},
        // Each kind lists its own fields; a channel's silence is binaural.
        DumpCase{"EachKindInItsOwnLines",
                 {{1, 0, 0, "pink/50"}, {1, 44100, 1, "brown/25"}, {2, 0, 0, "200@10/50"}},
                 "Channel 2:\n" + silence_entry +
                     "  0 ms:\n"
                     "    phase:   00000000, pulse 00000000\n"
                     "    carrier: 01293726.0000, inc 00000000\n"
                     "    rate:    000EDC5B.0000, inc 00000000\n"
                     "    amp:     7FFFFFFF,      inc 00000000\n"
                     "Channel 1:\n" +
                     silence_entry +
                     "  0 ms:\n"
                     "    noise:   pink, frame 00000000\n"
                     "    blend:   00000000,      inc 00017C6F, into brown\n"
                     "    amp:     7FFFFFFF,      inc FFFFA0E5\n"
                     "  1000 ms:\n"
                     "    noise:   brown, frame 0000AC44\n"
                     "    blend:   00000000,      inc 00000000, into brown\n"
                     "    amp:     3FFFFFFF,      inc 00000000\n"}),
    [](const ::testing::TestParamInfo<DumpCase>& param) { return std::string(param.param.name); });

// A rate other than 44100 shows that the context's own rate is used: 44000 frames are 917 ms here
// but would be 998 ms at 44100.
TEST(DumpTimes, AreMillisecondsAtTheContextsRate) {
    tono_ctx* ctx = tono_init(48000);
    ASSERT_EQ(tono_set(ctx, 2, 44000, 0, "-"), nullptr);
    ASSERT_EQ(tono_set(ctx, 1, 24, 0, "-"), nullptr);
    // Two values per frame. The 4800 frames last 100 ms and end between the two events, so one is
    // already played and the other still ahead.
    std::vector<int32_t> mix(2 * 4800);
    tono_gen32(ctx, mix.data(), 4800);
    const std::string text = dump(ctx);
    EXPECT_NE(text.find("Now time:      100 ms\n"), std::string::npos) << text;
    // Channel 1, made last, comes first; times round to the nearest ms, and
    // the silence already played is still listed.
    EXPECT_NE(text.find("Channel 1:\n  0 ms (OFF):\n"), std::string::npos) << text;
    EXPECT_LT(text.find("Channel 1:"), text.find("Channel 2:"));
    // An exact half rounds up; cutting the fraction off would print 0 ms.
    EXPECT_NE(text.find("  1 ms (OFF):\n"), std::string::npos) << text;      // 24 frames = 0.5 ms
    // 44000 / 48 is 916.67, which also tells rounding from cutting off.
    EXPECT_NE(text.find("  917 ms (OFF):\n"), std::string::npos) << text;    // 44000 frames
    tono_term(ctx);
}

}  // namespace
}  // namespace zoverar::testing
