// Seeking in closed form: a binaural voice after k frames, the process-wide
// dither after k steps, and a context moved on as rendering would move it.
#include "seek.h"

#include <algorithm>
#include <array>

#include "dither.h"
#include "fixed.h"
#include "render.h"

namespace zoverar {

namespace {

// Sum over j = 0 .. n-1 of floor((a j + b) / m), modulo 2^64, for
// 0 <= a, b < m <= 2^16 and n < 2^32. Each round swaps the roles of a and m,
// as in Euclid's algorithm; every quotient and remainder is taken from exact
// values (a n + b stays below 2^48), only the sum wraps.
uint64_t floor_sum(uint64_t n, uint64_t m, uint64_t a, uint64_t b) {
    uint64_t sum = 0;
    for (;;) {
        if (a >= m) {
            sum += (n * (n - 1) / 2) * (a / m);
            a %= m;
        }
        if (b >= m) {
            sum += n * (b / m);
            b %= m;
        }
        const uint64_t top = a * n + b;
        if (top < m) return sum;
        n = top / m;
        b = top % m;
        std::swap(m, a);
    }
}

}  // namespace

// value_j = floor((value * 65536 + frac + j * step) / 65536), the whole part
// after j steps. With step = 65536 q + r (0 <= r < 65536) that is
// value + q j + floor((r j + frac) / 65536), whose sum over j is a floor sum.
progression progress(int32_t value, int32_t frac, int32_t step, uint32_t k) {
    const uint64_t n = k;
    const auto whole = static_cast<uint64_t>(static_cast<int64_t>(shr_arith(step, 16)));
    const uint64_t part = static_cast<uint32_t>(step) & 0xFFFFu;
    const auto start = static_cast<uint64_t>(static_cast<int64_t>(value));
    const auto start_frac = static_cast<uint64_t>(frac);

    const uint64_t sum = n * start + whole * (n * (n - 1) / 2) + floor_sum(n, 0x10000, part, start_frac);
    const uint64_t carried = part * n + start_frac;  // below 2^48
    const uint64_t end = start + whole * n + (carried >> 16);
    return {static_cast<int32_t>(static_cast<uint32_t>(end)), static_cast<int32_t>(carried & 0xFFFFu),
            static_cast<uint32_t>(sum)};
}

namespace {

// One frame of bin_gen's state update, without the samples.
void step_frame(bin_voice* v) {
    v->phase_l += static_cast<uint32_t>(v->carrier) + static_cast<uint32_t>(v->beat);
    v->phase_r += static_cast<uint32_t>(v->carrier) - static_cast<uint32_t>(v->beat);
    step_frequency(&v->carrier, &v->carrier_frac, v->carrier_inc);
    step_frequency(&v->beat, &v->beat_frac, v->beat_inc);
    v->amp += static_cast<uint32_t>(v->amp_inc);
}

}  // namespace

void bin_seek(bin_voice* v, uint32_t frames) {
    // The closed form needs the frequencies to step as 48-bit numbers.
    while (frames > 0 && !steps_linearly(*v)) {
        step_frame(v);
        --frames;
    }
    if (frames == 0) return;
    const progression carrier = progress(v->carrier, v->carrier_frac, v->carrier_inc, frames);
    const progression beat = progress(v->beat, v->beat_frac, v->beat_inc, frames);
    v->phase_l += carrier.sum + beat.sum;
    v->phase_r += carrier.sum - beat.sum;
    v->carrier = carrier.value;
    v->carrier_frac = carrier.frac;
    v->beat = beat.value;
    v->beat_frac = beat.frac;
    v->amp += frames * static_cast<uint32_t>(v->amp_inc);
}

void bin_seek(voice* v, uint32_t frames) { bin_seek(static_cast<bin_voice*>(v), frames); }

void seek_voice(voice* v, uint32_t frames) {
    if (v->type->seek != nullptr) {
        v->type->seek(v, frames);
        return;
    }
    // A type without a closed form: render it and throw the sound away.
    std::array<int32_t, 2 * 256> scratch;
    while (frames > 0) {
        const uint32_t n = std::min<uint32_t>(frames, scratch.size() / 2);
        v->type->gen(v, static_cast<int32_t>(n), scratch.data());
        frames -= n;
    }
}

uint16_t dither_jump(uint16_t d, uint32_t steps) {
    // The one step as d -> a d + c.
    constexpr dither_leap step = dither_leap_of(1);
    uint32_t a = step.factor, c = step.offset;
    // The steps taken so far, composed into d -> mul d + add.
    uint32_t mul = 1, add = 0;
    for (; steps != 0; steps >>= 1) {
        if (steps & 1) {
            mul = (a * mul) & 0xFFFF;
            add = (a * add + c) & 0xFFFF;
        }
        c = (a * c + c) & 0xFFFF;
        a = (a * a) & 0xFFFF;
    }
    return static_cast<uint16_t>(mul * d + add);
}

}  // namespace zoverar

using namespace zoverar;

void tono_skip(tono_ctx* ctx, int32_t count) {
    if (count <= 0) return;
    const int32_t start = ctx->now.load(std::memory_order_relaxed);
    const int32_t end = add_wrap(start, count);
    for (channel* ch = ctx->channels; ch != nullptr; ch = ch->next) {
        if (ch->cur == nullptr) continue;
        channel_cursor cursor{ch};
        seek_walk(cursor, start, end);
    }
    ctx->now.store(end, std::memory_order_relaxed);
    set_dither_state(dither_jump(dither_state(), static_cast<uint32_t>(count)));
}
