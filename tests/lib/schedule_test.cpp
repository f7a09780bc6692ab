// Event scheduling: which voices a channel holds after a series of events,
// the silences, off-duplicates and slides set up, and the rejected texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "binaural.h"
#include "recording_voice.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

// One call of tono_set on a context, or a rendering of some frames.
struct step {
    int32_t render;  // frames to render first (through tono_gen32)
    int32_t channel;
    // Counted in frames on the context's clock and free to lie before the current time, which
    // several cases below rely on.
    int32_t time;
    // Non-zero makes the voice before the event move toward it; zero leaves that voice steady
    // until the event.
    int slide;
    const char* spec;
};

// A channel's voices in list order, each "<time>@<amplitude %>", then "~"
// if marked off, "+" or "-" for a rising or falling amplitude step, "c" for
// a frequency step, and "*" for the current voice.
std::string describe(tono_ctx* ctx, int32_t num) {
    // Found by walking the context's own list, so a channel that no event has created yet gives
    // "no channel" instead of being added by the lookup.
    const channel* ch = ctx->channels;
    while (ch != nullptr && ch->num != num) ch = ch->next;
    if (ch == nullptr) return "no channel";
    std::string text;
    for (voice* v = ch->first; v != nullptr; v = v->next) {
        // The downcast is unchecked: this function only suits channels whose voices are all
        // bin_voice objects.
        const auto* b = static_cast<const bin_voice*>(v);
        if (!text.empty()) text += ' ';
        // The divisor is a hundredth of 4294967295, the largest 32-bit amplitude, so a stored
        // 2147483647 prints as 50. Rounding hides the small fixed-point error of parsing and of a
        // slide that has just begun.
        text += std::to_string(v->time) + "@" + std::to_string(std::lround(b->amp / 42949672.95));
        if (v->off) text += '~';
        // A steady voice has a step of zero and gets neither sign, which is how the cases tell a
        // cleared slide from one still set up.
        if (b->amp_inc > 0) text += '+';
        if (b->amp_inc < 0) text += '-';
        if (b->carrier_inc != 0 || b->beat_inc != 0) text += 'c';
        if (v == ch->cur) text += '*';
    }
    // The last voice must end the list. A violation is added to the text, so the comparison with
    // the expected string fails without a separate check in each case.
    if (ch->last != nullptr && ch->last->next != nullptr) text += " (bad tail)";
    return text;
}

// The steps run in order on one fresh context. Only the final state of channel 1 and the final
// call's message are compared, so a message from an earlier step goes unnoticed.
struct ScheduleCase {
    const char* name;
    std::vector<step> steps;
    std::string channel1;
    std::string last_message;  // what the last call returned ("" for none)
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of the raw
// bytes of the struct.
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

class ScheduleTest : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(ScheduleTest, ChannelHoldsTheExpectedVoices) {
    tono_ctx* ctx = tono_init(44100);
    std::string message;
    for (const step& s : GetParam().steps) {
        // Two sums per frame, left and right. A step that renders nothing gets an empty buffer and
        // a call for zero frames, which leaves the clock where it was.
        std::vector<int32_t> mix(2 * static_cast<std::size_t>(s.render));
        tono_gen32(ctx, mix.data(), s.render);
        char* result = tono_set(ctx, s.channel, s.time, s.slide, s.spec);
        // Null means the event was accepted. The text is copied before the free because the caller
        // owns the returned string.
        message = result != nullptr ? result : "";
        std::free(result);
    }
    EXPECT_EQ(describe(ctx, 1), GetParam().channel1);
    EXPECT_EQ(message, GetParam().last_message);
    tono_term(ctx);
}

// Compared in full with the returned message, so a change to the library's wording must be
// repeated here.
const char* const no_type = "Spec does not match any known voice type";
const char* const bad_spec = "Bad binaural beat spec, expecting /<amp> at end";

// The predecessor is the last voice strictly earlier than the event, and everything behind it is
// cut. With voices at 0 and 100, another event at 100 therefore follows the one at 0 and replaces
// the old 100. After 1000 frames the voice at 500 is current; an event at 200 finds nothing
// earlier, so a silence at 1000 starts the channel over and the event follows it with its own
// time, 200. A slide from a voice already playing moves that voice's time up to now, as 100
// becomes 4096.
INSTANTIATE_TEST_SUITE_P(
    Events, ScheduleTest,
    ::testing::Values(
        ScheduleCase{"FirstEventStartsTheChannelWithASilenceAtNow", {{0, 1, 5000, 0, "200/50"}}, "0@0~* 5000@50", ""},
        ScheduleCase{"SameTimeTwiceKeepsTheLater", {{0, 1, 100, 0, "200/50"}, {0, 1, 100, 0, "200/20"}},
                     "0@0~* 100@20", ""},
        ScheduleCase{"BothAtNowStartOver", {{0, 1, 0, 0, "200/50"}, {0, 1, 0, 0, "200/20"}}, "0@0~* 0@20", ""},
        ScheduleCase{"DecreasingTimesLeaveOnlyTheLast",
                     {{0, 1, 300, 0, "200/30"}, {0, 1, 200, 0, "200/20"}, {0, 1, 100, 0, "200/10"}},
                     "0@0~* 100@10", ""},
        ScheduleCase{"LaterEventsAppendInOrder",
                     {{0, 1, 100, 0, "200/10"}, {0, 1, 200, 0, "200/20"}, {0, 1, 300, 0, "200/30"}},
                     "0@0~* 100@10 200@20 300@30", ""},
        ScheduleCase{"EventBetweenTwoCutsTheLaterOnes",
                     {{0, 1, 100, 0, "200/10"}, {0, 1, 300, 0, "200/30"}, {0, 1, 200, 0, "200/20"}},
                     "0@0~* 100@10 200@20", ""},
        // Played voices are pruned; an event not later than any voice held
        // starts the channel over at the current time.
        ScheduleCase{"EventInThePastStartsOverAtNow",
                     {{0, 1, 500, 0, "200/50"}, {1000, 1, 200, 0, "200/20"}}, "1000@0~* 200@20", ""},
        ScheduleCase{"EventBeforeNowButAfterTheCurrentVoiceFollowsIt",
                     {{0, 1, 500, 0, "200/50"}, {1000, 1, 700, 0, "200/20"}}, "500@50* 700@20", ""},
        ScheduleCase{"SilenceWithoutSlide", {{0, 1, 100, 0, "200/50"}, {0, 1, 200, 0, "-"}}, "0@0~* 100@50 200@0~",
                     ""},
        ScheduleCase{"SilenceWithSlideFadesOut", {{0, 1, 100, 0, "200/50"}, {0, 1, 200, 1, "-"}},
                     "0@0~* 100@50- 200@0~", ""},
        ScheduleCase{"SlideOutOfSilenceFadesInThroughAnOffDuplicate", {{0, 1, 44100, 1, "300+4/10"}},
                     "0@0~* 0@0~+ 44100@10", ""},
        ScheduleCase{"SlideBetweenVoicesMovesEverySetting",
                     {{0, 1, 100, 0, "200/50"}, {0, 1, 200, 1, "300/10"}}, "0@0~* 100@50-c 200@10", ""},
        ScheduleCase{"SlideStartsNoEarlierThanNow",
                     {{0, 1, 100, 0, "200/50"}, {4096, 1, 8000, 1, "300/10"}}, "4096@50-c* 8000@10", ""},
        ScheduleCase{"LaterEventKeepsTheSlideBeforeItsPredecessor",
                     {{0, 1, 100, 0, "200/50"}, {0, 1, 200, 1, "300/10"}, {0, 1, 300, 0, "200/20"}},
                     "0@0~* 100@50-c 200@10 300@20", ""},
        ScheduleCase{"EventCuttingASlidesTargetClearsTheSlide",
                     {{0, 1, 100, 0, "200/50"}, {0, 1, 300, 1, "300/10"}, {0, 1, 200, 0, "200/20"}},
                     "0@0~* 100@50 200@20", ""},
        ScheduleCase{"HyphenWithTextIsNoSilence", {{0, 1, 100, 0, " -"}}, "0@0~* 100@0", ""},
        // Rejected texts add nothing but the cut has happened; the voice left
        // last no longer slides toward the voice that was cut.
        ScheduleCase{"TextOfNoTypeIsRejected",
                     {{0, 1, 100, 0, "200/50"}, {0, 1, 300, 1, "300/10"}, {0, 1, 200, 0, "x/10"}},
                     "0@0~* 100@50", no_type},
        ScheduleCase{"BadSpecIsRejectedWithTheTypesMessage",
                     {{0, 1, 100, 0, "200/50"}, {0, 1, 300, 1, "300/10"}, {0, 1, 200, 0, "200/"}},
                     "0@0~* 100@50", bad_spec},
        ScheduleCase{"RejectedTextOnANewChannelLeavesItsSilence", {{0, 1, 100, 0, ""}}, "0@0~*", no_type},
        ScheduleCase{"ChannelsAreIndependent",
                     {{0, 1, 100, 0, "200/50"}, {0, 2, 50, 0, "200/20"}, {0, 2, 100, 1, "-"}}, "0@0~* 100@50",
                     ""}));

TEST(Schedule, NewChannelsGoToTheHeadOfTheList) {
    tono_ctx* ctx = tono_init(44100);
    // The second event for channel 2 must find the existing entry: it neither adds a fourth
    // channel nor moves 2 to the head. Freeing the result directly is fine when it is null.
    for (int32_t num : {1, 2, 3, 2}) std::free(tono_set(ctx, num, 10, 0, "200/50"));
    std::vector<int32_t> order;
    for (const channel* ch = ctx->channels; ch != nullptr; ch = ch->next) order.push_back(ch->num);
    EXPECT_EQ(order, (std::vector<int32_t>{3, 2, 1}));
    tono_term(ctx);
}

TEST(Schedule, SilenceAndDuplicateAreOfTheRightTypes) {
    tono_ctx* ctx = tono_init(44100);
    ASSERT_EQ(tono_set(ctx, 7, 44100, 1, "300+4/10"), nullptr);
    const channel* ch = ctx->channels;
    const voice* silence = ch->first;
    const voice* dup = silence->next;
    const voice* target = dup->next;
    for (const voice* v : {silence, dup, target}) EXPECT_EQ(v->type, &voice_types[BINAURAL_ROW]);
    const auto* d = static_cast<const bin_voice*>(dup);
    const auto* t = static_cast<const bin_voice*>(target);
    EXPECT_EQ(d->carrier, t->carrier);
    EXPECT_EQ(d->beat, t->beat);
    EXPECT_EQ(d->amp, 0u);
    EXPECT_EQ(target->off, 0);
    EXPECT_EQ(target->next, nullptr);
    tono_term(ctx);
}

// After 100 frames the tone set at 0 is current and the clock stands at 100. The silence at 50 is
// already due, so the switch has to come before the next block is mixed, not after it.
TEST(Schedule, RenderingSwitchesToAnEventSetInThePastAtTheNextBlock) {
    tono_ctx* ctx = tono_init(44100);
    std::free(tono_set(ctx, 1, 0, 0, "200/50"));
    std::vector<int32_t> mix(2 * 100);
    tono_gen32(ctx, mix.data(), 100);
    ASSERT_EQ(tono_set(ctx, 1, 50, 0, "-"), nullptr);  // earlier than now, later than the voice
    // The buffer still holds the tone of the first call, so the zeros expected below also depend
    // on tono_gen32 overwriting its output instead of adding to it.
    tono_gen32(ctx, mix.data(), 100);
    for (int32_t sum : mix) ASSERT_EQ(sum, 0) << "the silence must sound from the block's first frame";
    tono_term(ctx);
}

// What tono_set_tagged tells of the voices it cuts away: the tags of the
// events whose voices had not started at the cut, once a voice (a fade-in's
// silent copy too), and nothing of untagged events or of what stays.
TEST(Schedule, TaggedSetTellsTheTagsItCutAway) {
    struct tagged_step {
        int32_t render;
        int32_t time;
        int slide;
        const char* spec;
        int32_t tag;
        std::vector<int32_t> told;  // the tags this step tells, in order
    };
    const struct {
        const char* name;
        std::vector<tagged_step> steps;
    } cases[] = {
        {"EarlierEventCutsALaterOne", {{0, 100, 0, "200/10", 1, {}}, {0, 50, 0, "300/10", 2, {1}}}},
        {"LaterEventCutsNothing", {{0, 100, 0, "200/10", 1, {}}, {0, 200, 0, "300/10", 2, {}}}},
        {"SameFrameReplaces", {{0, 100, 0, "200/10", 1, {}}, {0, 100, 0, "-", 2, {1}}}},
        {"UntaggedIsNotTold", {{0, 100, 0, "200/10", 0, {}}, {0, 50, 0, "300/10", 2, {}}}},
        // The fade-in's silent copy at 0 stays after the first cut and goes
        // with the second.
        {"FadeInToldForEachOfItsVoices",
         {{0, 100, 1, "200/10", 1, {}}, {0, 50, 0, "300/10", 2, {1}}, {0, 0, 0, "-", 3, {1, 2}}}},
        {"EverythingOnTheChannelInOrder",
         {{0, 100, 0, "200/10", 1, {}}, {0, 200, 0, "pink/10", 2, {}}, {0, 300, 0, "-", 3, {}},
          {0, 10, 0, "300/10", 4, {1, 2, 3}}}},
        // What has played is released untold.
        {"PlayedVoicesAreNotTold", {{0, 10, 0, "200/10", 1, {}}, {0, 20, 0, "300/10", 2, {}}, {30, 40, 0, "-", 3, {}}}},
        {"ARefusedTextStillCuts", {{0, 100, 0, "200/10", 1, {}}, {0, 50, 0, "bogus", 2, {1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tono_ctx* ctx = tono_init(44100);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const tagged_step& st = c.steps[i];
            SCOPED_TRACE(i);
            if (st.render > 0) {
                std::vector<int16_t> frames(2 * static_cast<std::size_t>(st.render));
                tono_gen(ctx, frames.data(), st.render);
            }
            std::vector<int32_t> told;
            std::free(tono_set_tagged(
                ctx, 1, st.time, st.slide, st.spec, st.tag,
                [](void* user, int32_t tag) { static_cast<std::vector<int32_t>*>(user)->push_back(tag); }, &told));
            EXPECT_EQ(told, st.told);
        }
        tono_term(ctx);
    }
}

}  // namespace
}  // namespace zoverar::testing
