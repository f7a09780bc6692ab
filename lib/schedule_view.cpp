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
#include "recording_bed.h"

namespace zoverar {

namespace {

// The view lives in one allocation: the record, then its channels, then all
// voices of all channels, then each voice's recording name (null for the
// other kinds), so that one free() releases it.
struct view_layout {
    std::size_t channels_at;
    std::size_t voices_at;
    std::size_t names_at;
    std::size_t size;
};

// Each array starts at a multiple of its records' alignment, counted from a
// block that malloc() aligns for any of them. A channel record holds a
// pointer beside two 32-bit numbers, so where pointers take 4 bytes (wasm32)
// its 12 bytes leave the voices, which hold doubles, to be padded up to 8.
constexpr std::size_t aligned_up(std::size_t offset, std::size_t alignment) {
    return (offset + alignment - 1) / alignment * alignment;
}

static_assert(alignof(std::max_align_t) % alignof(tono_schedule_view) == 0 &&
              alignof(std::max_align_t) % alignof(tono_channel_view) == 0 &&
              alignof(std::max_align_t) % alignof(tono_voice_view) == 0);

view_layout layout_for(std::size_t channels, std::size_t voices) {
    view_layout l{};
    l.channels_at = aligned_up(sizeof(tono_schedule_view), alignof(tono_channel_view));
    l.voices_at = aligned_up(l.channels_at + channels * sizeof(tono_channel_view), alignof(tono_voice_view));
    l.names_at = aligned_up(l.voices_at + voices * sizeof(tono_voice_view), alignof(const char*));
    l.size = l.names_at + voices * sizeof(const char*);
    return l;
}

// The layout of a view that is made already.
view_layout layout_of(const tono_schedule_view& view) {
    std::size_t voices = 0;
    for (int32_t c = 0; c < view.count; ++c) voices += static_cast<std::size_t>(view.channels[c].count);
    return layout_for(static_cast<std::size_t>(view.count), voices);
}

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

// Amplitudes in the engine's own units, 1/4294967295 of full scale, in which
// every frame's amplitude is a whole number. A view holds them as fractions
// of full scale; the quotient of two whole numbers below 2^32 comes back
// exactly when multiplied out and rounded.
constexpr double full_scale = 4294967295.0;
int64_t in_units(double fraction) { return std::llround(fraction * full_scale); }

// A change of the sum of all channels' amplitudes at a frame (counted from
// the view's `now`): from that frame on it is `jump` higher than the lines
// before would have made it, and its step per frame is `bend` larger.
struct breakpoint {
    int64_t at;
    int64_t jump;
    int64_t bend;
};

// The channel's amplitude, frame by frame: each voice starts at its own
// amplitude (the one sounding now at its amplitude as of now) and moves by
// its step every frame until the next voice starts.
void add_breakpoints(const tono_channel_view& ch, int32_t now, std::vector<breakpoint>& out) {
    int64_t value = 0, step = 0, at = 0;  // the line before this voice
    for (int32_t i = 0; i < ch.count; ++i) {
        const tono_voice_view& v = ch.voices[i];
        // Only the first voice can start by now; it sounds from now on.
        const int64_t start = i == 0 ? 0 : std::max<int64_t>(sub_wrap(v.time, now), at);
        const int64_t amplitude = in_units(v.amplitude);
        const int64_t amplitude_step = in_units(v.amplitude_step);
        const int64_t before = value + step * (start - at);
        out.push_back({start, amplitude - before, amplitude_step - step});
        value = amplitude;
        step = amplitude_step;
        at = start;
    }
}

double to_nine_places(double x) { return std::round(x * 1e9) / 1e9; }

// The sum of all channels' amplitudes, frame by frame from the view's `now`
// (frame 0), in stretches in which it is linear: `stretch(value, step,
// from, to)` is called for each in order, the sum at frame f in [from, to)
// being value + step * (f - from), until it returns true. From the last
// breakpoint on the sum holds steady; that stretch is given one frame.
template <class Stretch>
void walk_sum(const tono_schedule_view& view, Stretch stretch) {
    std::vector<breakpoint> points;
    for (int32_t c = 0; c < view.count; ++c) add_breakpoints(view.channels[c], view.now, points);
    std::sort(points.begin(), points.end(), [](const breakpoint& a, const breakpoint& b) { return a.at < b.at; });

    int64_t sum = 0, step = 0;
    for (std::size_t i = 0; i < points.size();) {
        const int64_t here = points[i].at;
        for (; i < points.size() && points[i].at == here; ++i) {
            sum += points[i].jump;
            step += points[i].bend;
        }
        const int64_t next = i < points.size() ? points[i].at : here + 1;
        if (stretch(sum, step, here, next)) return;
        sum += step * (next - here);
    }
}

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
    auto* names = reinterpret_cast<const char**>(base + l.names_at);

    view->rate = ctx->rate;
    view->now = now;
    view->count = static_cast<int32_t>(channels.size());
    view->channels = channel_views;
    for (const channel* ch : channels) {
        tono_channel_view* cv = new (channel_views++) tono_channel_view{ch->num, 0, voice_views};
        for (const voice* v = ch->cur; v != nullptr; v = v->next) {
            if (!sounds(v, now)) continue;
            describe(v, ctx->rate, new (voice_views++) tono_voice_view{});
            *names++ = v->type == recording_type ? bed_name(v) : nullptr;
            ++cv->count;
        }
    }
    return view;
}

void tono_view_free(tono_schedule_view* view) { std::free(view); }

const char* tono_view_recording(const tono_schedule_view* view, const tono_voice_view* voice) {
    const view_layout l = layout_of(*view);
    const auto* base = reinterpret_cast<const unsigned char*>(view);
    const auto* first = reinterpret_cast<const tono_voice_view*>(base + l.voices_at);
    const auto* names = reinterpret_cast<const char* const*>(base + l.names_at);
    return names[voice - first];
}

double tono_view_peak(const tono_schedule_view* view, int32_t* time) {
    // A stretch's largest value lies at its first frame or at its last.
    // Whole numbers throughout: the comparison is exact however many
    // channels there are.
    int64_t peak = 0, peak_at = 0;
    auto consider = [&](int64_t value, int64_t frame) {
        if (value > peak) {
            peak = value;
            peak_at = frame;
        }
    };
    walk_sum(*view, [&](int64_t value, int64_t step, int64_t from, int64_t to) {
        consider(value, from);
        consider(value + step * (to - 1 - from), to - 1);
        return false;
    });
    if (time != nullptr) *time = add_wrap(view->now, static_cast<int32_t>(peak_at));
    return to_nine_places(static_cast<double>(peak) / full_scale);
}

int tono_view_first_over(const tono_schedule_view* view, double level, int32_t* time) {
    // No sum is ever over a level that is not a number.
    if (std::isnan(level)) return 0;
    // Over `level` means above its nearest whole number of units, the grain
    // in which the engine's amplitudes move. Far past any sum of amplitudes
    // (billions of channels at full scale), a level's units would not fit.
    constexpr double far_past = 1e9;
    const int64_t bound = in_units(std::clamp(level, -far_past, far_past));
    int64_t first = -1;
    walk_sum(*view, [&](int64_t value, int64_t step, int64_t from, int64_t to) {
        if (value > bound) {
            first = from;
        } else if (step > 0 && value + step * (to - 1 - from) > bound) {
            first = from + (bound - value) / step + 1;
        }
        return first >= 0;
    });
    if (first < 0) return 0;
    if (time != nullptr) *time = add_wrap(view->now, static_cast<int32_t>(first));
    return 1;
}
