// Rendering, and the context's other ways of moving on: tono_gen walks each
// channel's voices through a block and reduces the 32-bit mix to dithered
// 16-bit frames, tono_gen32 leaves the mix as it is, and tono_skip moves the
// channels and the dither on as tono_gen would, without rendering.
#include "render.h"

#include <algorithm>
#include <cstddef>

#include "channel_walk.h"
#include "context.h"
#include "dither.h"
#include "fixed.h"

namespace zoverar {

namespace {

// Renders one channel's stretch of the block: each voice from its start
// frame, into the mix at the matching frame.
void render_channel(channel* ch, int32_t* mix, int32_t start, int32_t end) {
    channel_cursor cursor{ch};
    render_walk(cursor, mix, start, end);
}

}  // namespace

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
    set_dither_state(render_blocks(ctx->genbuf, ctx->genbuf_len, out, count, dither_state(),
                                   [ctx](int32_t* mix, int32_t n) { generate(ctx, mix, n); }));
}

void tono_gen32(tono_ctx* ctx, int32_t* out, int32_t count) {
    if (count < 0) return;
    std::fill_n(out, 2 * static_cast<std::size_t>(count), 0);
    generate(ctx, out, count);
}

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
