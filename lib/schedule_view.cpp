// The schedule view: a snapshot of what every channel will play, in hertz
// and fractions of full scale, and the loudest sum of all channels in it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "context.h"
#include "error.h"
#include "fixed.h"

namespace zoverar {

namespace {

// The view lives in one allocation: the record, then its channels, then all
// voices of all channels, so that one free() releases it.
struct view_layout {
    std::size_t channels_at;
    std::size_t voices_at;
    std::size_t size;
};

view_layout layout_for(std::size_t channels, std::size_t voices) {
    view_layout l{};
    l.channels_at = sizeof(tono_schedule_view);
    l.voices_at = l.channels_at + channels * sizeof(tono_channel_view);
    l.size = l.voices_at + voices * sizeof(tono_voice_view);
    return l;
}

static_assert(sizeof(tono_schedule_view) % alignof(tono_channel_view) == 0);
static_assert(sizeof(tono_channel_view) % alignof(tono_voice_view) == 0);

// Whether the voice renders at least one frame: one whose successor is due
// at its start (or, for the voice sounding now, by now) is passed over.
bool sounds(const voice* v, int32_t now) {
    if (v->next == nullptr) return true;
    const int32_t start = time_before(v->time, now) ? now : v->time;
    return time_after(v->next->time, start);
}

void describe(const voice* v, double rate, tono_voice_view* out) {
    *out = tono_voice_view{};
    if (v->type->view != nullptr) v->type->view(v, rate, out);
    out->time = v->time;
    out->silent = v->off;
}

// A change of one channel's amplitude line at a frame (relative to the
// view's `now`): its value jumps by `jump` and its slope per frame changes
// by `bend`.
struct breakpoint {
    int64_t at;
    double jump;
    double bend;
};

// The channel's amplitude as a piecewise linear line: each voice holds its
// amplitude, or moves straight to the next voice's during a slide.
void add_breakpoints(const tono_channel_view& ch, int32_t now, std::vector<breakpoint>& out) {
    double value = 0, slope = 0;  // the line before this voice, at `at`
    int64_t at = 0;
    for (int32_t i = 0; i < ch.count; ++i) {
        const tono_voice_view& v = ch.voices[i];
        const int64_t start = sub_wrap(v.time, now);
        const double before = i == 0 ? 0 : value + slope * static_cast<double>(start - at);
        double next_slope = 0;
        if (v.slides && i + 1 < ch.count) {
            const int64_t end = sub_wrap(ch.voices[i + 1].time, now);
            if (end > start)
                next_slope = (ch.voices[i + 1].amplitude - v.amplitude) / static_cast<double>(end - start);
        }
        out.push_back({start, v.amplitude - before, next_slope - slope});
        value = v.amplitude;
        slope = next_slope;
        at = start;
    }
}

double to_nine_places(double x) { return std::round(x * 1e9) / 1e9; }

}  // namespace

}  // namespace zoverar

using namespace zoverar;

tono_schedule_view* tono_view(tono_ctx* ctx) {
    const int32_t now = ctx->now.load(std::memory_order_relaxed);
    std::vector<const channel*> channels;
    std::size_t voices = 0;
    for (const channel* ch = ctx->channels; ch != nullptr; ch = ch->next) {
        if (ch->cur == nullptr) continue;
        channels.push_back(ch);
        for (const voice* v = ch->cur; v != nullptr; v = v->next) voices += sounds(v, now);
    }
    std::sort(channels.begin(), channels.end(),
              [](const channel* a, const channel* b) { return a->num < b->num; });

    const view_layout l = layout_for(channels.size(), voices);
    auto* base = static_cast<unsigned char*>(std::malloc(l.size));
    if (base == nullptr) error("Out of memory");
    auto* view = new (base) tono_schedule_view{};
    auto* channel_views = reinterpret_cast<tono_channel_view*>(base + l.channels_at);
    auto* voice_views = reinterpret_cast<tono_voice_view*>(base + l.voices_at);

    view->rate = ctx->rate;
    view->now = now;
    view->count = static_cast<int32_t>(channels.size());
    view->channels = channel_views;
    for (const channel* ch : channels) {
        tono_channel_view* cv = new (channel_views++) tono_channel_view{ch->num, 0, voice_views};
        for (const voice* v = ch->cur; v != nullptr; v = v->next) {
            if (!sounds(v, now)) continue;
            describe(v, ctx->rate, new (voice_views++) tono_voice_view{});
            ++cv->count;
        }
    }
    return view;
}

void tono_view_free(tono_schedule_view* view) { std::free(view); }

double tono_view_peak(const tono_schedule_view* view, int32_t* time) {
    std::vector<breakpoint> points;
    for (int32_t c = 0; c < view->count; ++c) add_breakpoints(view->channels[c], view->now, points);
    std::stable_sort(points.begin(), points.end(),
                     [](const breakpoint& a, const breakpoint& b) { return a.at < b.at; });

    // Sweep the sum of all lines from breakpoint to breakpoint. Its largest
    // value is at a breakpoint, or just before one where it falls. Only the
    // time from `now` on counts: what lies before has been played.
    double peak = 0, sum = 0, slope = 0;
    int64_t peak_at = 0, at = 0;
    auto consider = [&](double value, int64_t frame) {
        value = to_nine_places(value);
        if (frame >= 0 && value > peak) {
            peak = value;
            peak_at = frame;
        }
    };
    for (std::size_t i = 0; i < points.size();) {
        const int64_t here = points[i].at;
        sum += slope * static_cast<double>(here - at);
        at = here;
        const double before = sum;
        for (; i < points.size() && points[i].at == here; ++i) {
            sum += points[i].jump;
            slope += points[i].bend;
        }
        if (sum < before) consider(before, here - 1);
        if (here < 0) {
            // A voice that started before `now`: its value now is what counts.
            const double value_now = sum + slope * static_cast<double>(-here);
            const int64_t next = i < points.size() ? points[i].at : 1;
            if (next > 0) consider(value_now, 0);
        } else {
            consider(sum, here);
        }
    }
    if (time != nullptr) *time = add_wrap(view->now, static_cast<int32_t>(peak_at));
    return peak;
}
