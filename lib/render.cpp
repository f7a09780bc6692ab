// Rendering: walks each channel's voices through a block, then reduces the
// 32-bit mix to dithered 16-bit frames.
#include "render.h"

#include <algorithm>
#include <cstddef>

#include "dither.h"

namespace zoverar {

namespace {

// Process-wide: one sequence for every context, never reset.
uint16_t dither = 0;

// Makes the next voice current, handing over its running state when the
// two voices are of one type.
void switch_voice(channel* ch) {
    voice* from = ch->cur;
    voice* to = from->next;
    if (from->type == to->type) from->type->xfer(from, to);
    ch->cur = to;
}

// Whether the voice after `cur` is due at or before `time`.
bool next_due(const channel* ch, int32_t time) {
    const voice* next = ch->cur->next;
    return next != nullptr && !time_after(next->time, time);
}

void render_channel(channel* ch, int32_t* mix, int32_t start, int32_t end) {
    // Voices due at or before the block's start become current at its first
    // frame without rendering a frame of their own.
    while (next_due(ch, start)) switch_voice(ch);

    int32_t position = start;
    int32_t* out = mix;
    while (time_before(position, end)) {
        voice* cur = ch->cur;
        int32_t stretch = sub_wrap(end, position);
        if (cur->next != nullptr && time_before(cur->next->time, end))
            stretch = sub_wrap(cur->next->time, position);
        if (stretch > 0) {
            cur->type->gen(cur, stretch, out);
            position = add_wrap(position, stretch);
            out += 2 * static_cast<std::ptrdiff_t>(stretch);
        }
        if (next_due(ch, position)) switch_voice(ch);
    }
}

}  // namespace

uint16_t dither_state() { return dither; }

void generate(tono_ctx* ctx, int32_t* mix, int32_t count) {
    const int32_t start = ctx->now.load(std::memory_order_relaxed);
    const int32_t end = add_wrap(start, count);
    for (channel* ch = ctx->channels; ch != nullptr; ch = ch->next)
        if (ch->cur != nullptr) render_channel(ch, mix, start, end);
    // Stored once, after every channel: another thread may be reading it.
    ctx->now.store(end, std::memory_order_relaxed);
}

}  // namespace zoverar

using namespace zoverar;

void tono_gen(tono_ctx* ctx, int16_t* out, int32_t count) {
    int32_t* const mix = ctx->genbuf;
    while (count > 0) {
        const int32_t n = std::min(count, ctx->genbuf_len);
        const std::size_t values = 2 * static_cast<std::size_t>(n);
        std::fill_n(mix, values, 0);
        generate(ctx, mix, n);
        dither = dither_reduce(mix, out, n, dither);
        out += values;
        count -= n;
    }
}

void tono_gen32(tono_ctx* ctx, int32_t* out, int32_t count) {
    if (count < 0) return;
    std::fill_n(out, 2 * static_cast<std::size_t>(count), 0);
    generate(ctx, out, count);
}
