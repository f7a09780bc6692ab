// Scheduling against a plain transcription of its rules: the channel found
// by walking the context's list from its head, the predecessor by searching
// every voice from the channel's first for the last one earlier than the
// event. Long schedules of every shape, and seeded random ones, must leave
// exactly the same channels, voices, dump and sound as tono_set does,
// however tono_set finds its channel and predecessor. A slide is
// transcribed from what it does: where it starts, and out of a silence a
// fade-in from the new voice's own settings at no loudness.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "binaural.h"
#include "capture.h"
#include "context.h"
#include "fixed.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

namespace reference {

channel* find_channel(tono_ctx* ctx, int32_t num) {
    for (channel* ch = ctx->channels; ch != nullptr; ch = ch->next)
        if (ch->num == num) return ch;
    auto* ch = new channel{};
    ch->num = num;
    ch->next = ctx->channels;
    ctx->channels = ch;
    return ch;
}

void release_from(voice* v) {
    while (v != nullptr) {
        voice* next = v->next;
        v->type->term(v);
        v = next;
    }
}

voice* silence(tono_ctx* ctx, const voice_type* type, int32_t time) {
    char* message = nullptr;
    voice* v = type->init(ctx, "-", &message);
    std::free(message);
    v->type = type;
    v->off = 1;
    v->time = time;
    return v;
}

// The voice that `type` makes of `text`, which it takes.
voice* make(tono_ctx* ctx, const std::string& text, const voice_type* type) {
    char* message = nullptr;
    voice* v = type->init(ctx, text.c_str(), &message);
    std::free(message);
    v->type = type;
    return v;
}

// A voice's text with its amplitude at 0 %; a silence stays one.
std::string at_no_loudness(const char* spec) {
    const std::string text = spec;
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(0, slash + 1) + "0";
}

char* set(tono_ctx* ctx, int32_t num, int32_t time, int slide, const char* spec) {
    const int32_t now = tono_now(ctx);
    channel* ch = find_channel(ctx, num);
    while (ch->first != ch->cur) {
        voice* played = ch->first;
        ch->first = played->next;
        played->type->term(played);
    }
    voice* pred = nullptr;
    for (voice* v = ch->first; v != nullptr; v = v->next)
        if (time_before(v->time, time)) pred = v;
    if (pred == nullptr) {
        release_from(ch->first);
        pred = silence(ctx, &voice_types[BINAURAL_ROW], now);
        ch->first = ch->cur = pred;
    }
    release_from(pred->next);
    pred->next = nullptr;
    // The voice left last holds steady, also when the text is then refused.
    pred->type->slide(pred, nullptr);

    voice* target = nullptr;
    if (std::strcmp(spec, "-") == 0) {
        target = silence(ctx, slide ? pred->type : &voice_types[BINAURAL_ROW], time);
    } else {
        char* message = nullptr;
        for (const voice_type* type = voice_types; type->init != nullptr && target == nullptr; ++type) {
            target = type->init(ctx, spec, &message);
            if (target != nullptr) target->type = type;
            if (message != nullptr) return message;
        }
        if (target == nullptr) return strdup("Spec does not match any known voice type");
        target->off = 0;
        target->time = time;
    }
    pred->next = target;
    if (!slide) return nullptr;
    // A slide never starts in the past: from the voice before, or from now
    // if that started earlier.
    if (time_before(pred->time, now)) pred->time = now;
    if (pred->off) {
        // Out of a silence the new voice fades in: from its own settings at
        // no loudness, a silence that stands where the slide starts.
        voice* from = make(ctx, at_no_loudness(spec), target->type);
        from->off = 1;
        from->time = pred->time;
        from->next = target;
        pred->next = from;
        pred = from;
    }
    // Between two kinds nothing slides.
    if (pred->type == target->type) pred->type->slide(pred, target);
    return nullptr;
}

}  // namespace reference

// Everything the dump shows of a channel and more, exactly: in list order,
// each voice's frame time, off mark, type row, whether it is current, and
// the binaural state.
std::string fingerprint(const channel* ch) {
    std::string text = "channel " + std::to_string(ch->num) + ":";
    for (voice* v = ch->first; v != nullptr; v = v->next) {
        const auto* b = static_cast<const bin_voice*>(v);
        text += " [" + std::to_string(v->time) + (v->off ? " off" : "") + " row " +
                std::to_string(v->type - voice_types) + (v == ch->cur ? " cur" : "");
        for (int64_t field : {int64_t{b->phase_l}, int64_t{b->phase_r}, int64_t{b->carrier}, int64_t{b->beat},
                              int64_t{b->carrier_frac}, int64_t{b->beat_frac}, int64_t{b->amp},
                              int64_t{b->carrier_inc}, int64_t{b->beat_inc}, int64_t{b->amp_inc}})
            text += " " + std::to_string(field);
        text += "]";
    }
    return text + "\n";
}

// The channel numbered `num`, found as the dump finds it, or null.
const channel* listed(tono_ctx* ctx, int32_t num) {
    const channel* ch = ctx->channels;
    while (ch != nullptr && ch->num != num) ch = ch->next;
    return ch;
}

// The clock and the channels in list order, each with its fingerprint
// (`whole`) or only its number.
std::string fingerprint(tono_ctx* ctx, bool whole) {
    std::string text = "now " + std::to_string(tono_now(ctx)) + "\n";
    for (const channel* ch = ctx->channels; ch != nullptr; ch = ch->next)
        text += whole ? fingerprint(ch) : std::to_string(ch->num) + " ";
    return text;
}

std::string dump(tono_ctx* ctx) {
    return written_by([ctx](FILE* out) { tono_debug_dump(ctx, out); });
}

// One step of a schedule: render some frames, then one event.
struct step {
    int32_t render;
    int32_t channel;
    int32_t time;
    int slide;
    const char* spec;
};

std::string text_of(char* message) {
    std::string text = message != nullptr ? message : "(placed)";
    std::free(message);
    return text;
}

// Runs the schedule through tono_set and through the transcription, each on
// a context of its own, and compares them after every step.
void expect_same_as_reference(const std::vector<step>& steps) {
    tono_ctx* ctx = tono_init(44100);
    tono_ctx* ref = tono_init(44100);
    std::vector<int32_t> mix, ref_mix;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const step& s = steps[i];
        mix.assign(2 * static_cast<std::size_t>(s.render), 0);
        ref_mix.assign(mix.size(), 0);
        tono_gen32(ctx, mix.data(), s.render);
        tono_gen32(ref, ref_mix.data(), s.render);
        ASSERT_EQ(mix, ref_mix) << "sound before step " << i;
        ASSERT_EQ(text_of(tono_set(ctx, s.channel, s.time, s.slide, s.spec)),
                  text_of(reference::set(ref, s.channel, s.time, s.slide, s.spec)))
            << "step " << i;
        // The channel of the event in full, the others in full now and then.
        const bool whole = i % 25 == 0;
        ASSERT_EQ(fingerprint(ctx, whole) + fingerprint(listed(ctx, s.channel)),
                  fingerprint(ref, whole) + fingerprint(listed(ref, s.channel)))
            << "after step " << i << ": channel " << s.channel << " at " << s.time << (s.slide ? " ~" : " ")
            << s.spec;
    }
    EXPECT_EQ(fingerprint(ctx, true), fingerprint(ref, true));
    EXPECT_EQ(dump(ctx), dump(ref));
    mix.assign(2 * 20000, 0);
    ref_mix.assign(mix.size(), 0);
    tono_gen32(ctx, mix.data(), 20000);
    tono_gen32(ref, ref_mix.data(), 20000);
    EXPECT_EQ(mix, ref_mix);
    tono_term(ctx);
    tono_term(ref);
}

const char* const specs[] = {"200+10/50", "A4/20", "300-4/10", "-", "m60+1/5", "", "x/10", "200/", " -"};

std::vector<step> in_time_order(int n) {
    std::vector<step> steps;
    for (int i = 0; i < n; ++i) steps.push_back({i % 50 == 0 ? 1500 : 0, 1, i * 44, i & 1, specs[i % 5]});
    return steps;
}

std::vector<step> distinct_channels(int n) {
    std::vector<step> steps;
    for (int i = 0; i < n; ++i) steps.push_back({0, i * 7919 - n, 44000 + i, i & 1, specs[i % 5]});
    return steps;
}

std::vector<step> out_of_order_pairs(int n) {
    std::vector<step> steps;
    for (int i = 0; i < n; ++i) {
        const int32_t ms = (i & 1) == 0 ? i + 2 : i;
        steps.push_back({i % 40 == 0 ? 1200 : 0, 1, ms * 44, (i >> 1) & 1, specs[i % 5]});
    }
    return steps;
}

std::vector<step> decreasing(int n) {
    std::vector<step> steps;
    for (int i = 0; i < n; ++i) steps.push_back({0, 1, (n - i) * 44, i & 1, specs[i % 5]});
    return steps;
}

// Times half the clock apart and more: on the wrapping clock a voice late
// in the list may be earlier than the event while one before it is not.
std::vector<step> straddling_the_wrap(int n) {
    std::vector<step> steps;
    const int32_t far[] = {1500000000, -1794967296, 100, 2147483600, -2147483600, 1073741824, -1073741824, 0};
    for (int i = 0; i < n; ++i)
        steps.push_back({i % 30 == 0 ? 50 : 0, i % 3, add_wrap(far[i % 8], (i / 8) * 1000), i & 1, specs[i % 6]});
    return steps;
}

// Channels and times drawn at random around the clock, with renders,
// silences, slides and refused texts mixed in.
std::vector<step> random_schedule(unsigned seed, int n) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    const int32_t channels[] = {1, 2, -1, 0, INT32_MIN, INT32_MAX};
    std::vector<step> steps;
    int32_t now = 0;
    for (int i = 0; i < n; ++i) {
        step s{};
        s.render = pick(0, 7) == 0 ? pick(0, 1500) : 0;
        now += s.render;
        s.channel = pick(0, 19) == 0 ? pick(INT32_MIN, INT32_MAX) : channels[pick(0, 5)];
        switch (pick(0, 9)) {
            case 0: s.time = pick(INT32_MIN, INT32_MAX); break;                       // anywhere
            case 1: s.time = add_wrap(add_wrap(now, INT32_MIN), pick(-3, 3) * 1000); break;  // half the clock away
            case 2: s.time = now + pick(-5000, 0); break;                            // in the past
            default: s.time = now + pick(-2000, 20000); break;
        }
        s.slide = pick(0, 2) == 0;
        s.spec = specs[pick(0, 8)];
        steps.push_back(s);
    }
    return steps;
}

TEST(ScheduleReference, Shapes) {
    struct shape {
        const char* name;
        std::vector<step> steps;
    };
    const shape shapes[] = {{"in time order", in_time_order(600)},
                            {"distinct channels", distinct_channels(600)},
                            {"out-of-order pairs", out_of_order_pairs(600)},
                            {"decreasing", decreasing(300)},
                            {"straddling the wrap", straddling_the_wrap(400)}};
    for (const shape& s : shapes) {
        SCOPED_TRACE(s.name);
        expect_same_as_reference(s.steps);
    }
}

TEST(ScheduleReference, SeededRandomSchedules) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        expect_same_as_reference(random_schedule(seed, 400));
        if (HasFatalFailure()) return;
    }
}

// The case that tells a walk back to the list's first voice from one that
// stops at the first later voice: 1500000000 is not earlier than 100, but
// -1794967296, behind it, is (their difference wraps round the clock).
TEST(ScheduleReference, EarlierVoiceBehindALaterOneIsThePredecessor) {
    tono_ctx* ctx = tono_init(44100);
    ASSERT_EQ(tono_set(ctx, 1, 1500000000, 0, "200/10"), nullptr);
    ASSERT_EQ(tono_set(ctx, 1, -1794967296, 0, "300/20"), nullptr);
    ASSERT_EQ(tono_set(ctx, 1, 100, 0, "400/30"), nullptr);
    std::vector<int32_t> times;
    for (const voice* v = ctx->channels->first; v != nullptr; v = v->next) times.push_back(v->time);
    EXPECT_EQ(times, (std::vector<int32_t>{0, 1500000000, -1794967296, 100}));
    tono_term(ctx);
}

}  // namespace
}  // namespace zoverar::testing
