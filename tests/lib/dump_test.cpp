// The debug dump, compared as whole texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "capture.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

std::string dump(tono_ctx* ctx) {
    return written_by([ctx](FILE* out) { tono_debug_dump(ctx, out); });
}

const std::string new_context_lines =
    "Sampling rate: 44100\n"
    "Genbuf length: 4096 samples\n"
    "Now time:      0 ms\n";

const char* const silence_entry =
    " (OFF):\n"
    "    phase L: 00000000, R: 00000000\n"
    "    carrier: 00000000.0000, inc 00000000\n"
    "    beat:    00000000.0000, inc 00000000\n"
    "    amp:     00000000,      inc 00000000\n";

TEST(Dump, NewContextShowsOnlyItsOwnLines) {
    tono_ctx* ctx = tono_init(44100);
    EXPECT_EQ(dump(ctx), new_context_lines);
    tono_term(ctx);
}

TEST(Dump, OneEventAtFrameZero) {
    tono_ctx* ctx = tono_init(44100);
    ASSERT_EQ(tono_set(ctx, 1, 0, 0, "200+10/50"), nullptr);
    EXPECT_EQ(dump(ctx), (new_context_lines + "Channel 1:\n  0 ms") +
                             silence_entry +
                             "  0 ms:\n"
                             "    phase L: 00000000, R: 00000000\n"
                             "    carrier: 01293726.0000, inc 00000000\n"
                             "    beat:    00076E2E.0000, inc 00000000\n"
                             "    amp:     7FFFFFFF,      inc 00000000\n");
    tono_term(ctx);
}

TEST(Dump, SlideFromSilenceListsTheOffDuplicate) {
    tono_ctx* ctx = tono_init(44100);
    ASSERT_EQ(tono_set(ctx, 1, 44100, 1, "300+4/10"), nullptr);
    EXPECT_EQ(dump(ctx), (new_context_lines + "Channel 1:\n  0 ms") +
                             silence_entry +
                             "  0 ms (OFF):\n"
                             "    phase L: 00000000, R: 00000000\n"
                             "    carrier: 01BDD2B9.0000, inc 00000000\n"
                             "    beat:    0002F8DF.0000, inc 00000000\n"
                             "    amp:     00000000,      inc 0000260B\n"
                             "  1000 ms:\n"
                             "    phase L: 00000000, R: 00000000\n"
                             "    carrier: 01BDD2B9.0000, inc 00000000\n"
                             "    beat:    0002F8DF.0000, inc 00000000\n"
                             "    amp:     19999999,      inc 00000000\n");
    tono_term(ctx);
}

TEST(Dump, TimesAreMillisecondsAtTheContextsRate) {
    tono_ctx* ctx = tono_init(48000);
    ASSERT_EQ(tono_set(ctx, 2, 44000, 0, "-"), nullptr);
    ASSERT_EQ(tono_set(ctx, 1, 24, 0, "-"), nullptr);
    std::vector<int32_t> mix(2 * 4800);
    tono_gen32(ctx, mix.data(), 4800);
    const std::string text = dump(ctx);
    EXPECT_NE(text.find("Now time:      100 ms\n"), std::string::npos) << text;
    // Channel 1, made last, comes first; times round to the nearest ms, and
    // the silence already played is still listed.
    EXPECT_NE(text.find("Channel 1:\n  0 ms (OFF):\n"), std::string::npos) << text;
    EXPECT_LT(text.find("Channel 1:"), text.find("Channel 2:"));
    EXPECT_NE(text.find("  1 ms (OFF):\n"), std::string::npos) << text;      // 24 frames = 0.5 ms
    EXPECT_NE(text.find("  917 ms (OFF):\n"), std::string::npos) << text;    // 44000 frames
    tono_term(ctx);
}

}  // namespace
}  // namespace zoverar::testing
