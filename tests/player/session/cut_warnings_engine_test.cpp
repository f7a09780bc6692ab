// The lines that the player reports as never sounding are exactly the event
// lines whose voices the engine no longer holds: random sessions, handed to
// a real context and to the report side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "context.h"
#include "cut_warnings.h"
#include "event_placing.h"
#include "zoverar.h"

namespace player {
namespace {

// The line numbers that the report names first in each of its warnings.
std::set<int> reportedLines(const CutWarnings& cuts) {
    std::set<int> lines;
    for (const std::string& warning : cuts.warnings(1 << 30))
        if (warning.rfind("Warning: line ", 0) == 0) lines.insert(std::atoi(warning.c_str() + std::strlen("Warning: line ")));
    return lines;
}

// Times after the start, so that neither a slide's move up to the clock
// nor a channel's opening state comes in; many fall on the same frame.
TEST(CutWarningsAgainstTheEngine, SameLinesAsTheEngineDropped) {
    std::mt19937 random(20261225);
    for (int round = 0; round < 50; ++round) {
        tono_ctx* ctx = tono_init(44100);
        CutWarnings cuts;
        std::map<std::pair<int32_t, int32_t>, int> lineOf;  // (channel, frame) of each voice line
        const int lines = 1 + static_cast<int>(random() % 60);
        for (int number = 1; number <= lines; ++number) {
            Event event;
            event.channel = static_cast<int32_t>(random() % 3);
            event.time = static_cast<int32_t>(1 + random() % 40) * 44;
            event.slide = static_cast<int>(random() % 2);
            // Every kind of voice: what is cut does not depend on it.
            static constexpr const char* kinds[] = {"200+4/10", "pink/10", "300@4/10"};
            event.spec = kinds[random() % 3];
            ASSERT_EQ(placeEvent(ctx, event, number, std::to_string(event.channel) + " x", &cuts), nullptr);
            lineOf[{event.channel, event.time}] = number;
        }
        // What the engine holds: every voice not marked off stands for one
        // line, the last one given at its channel and frame.
        std::set<int> kept;
        for (const zoverar::channel* ch = ctx->channels; ch != nullptr; ch = ch->next)
            for (const zoverar::voice* v = ch->first; v != nullptr; v = v->next)
                if (!v->off) kept.insert(lineOf.at({ch->num, v->time}));
        std::set<int> dropped;
        for (int number = 1; number <= lines; ++number)
            if (!kept.contains(number)) dropped.insert(number);
        EXPECT_EQ(reportedLines(cuts), dropped) << "round " << round;
        tono_term(ctx);
    }
}

}  // namespace
}  // namespace player
