// Render workers: a context's frames rendered from any start, on any thread,
// from private images of the channels' current voices, of any type whose
// row tells how to copy its record. The context's records
// are only read, so several workers may render one context at once.
#include <cstddef>
#include <new>

#include "channel_walk.h"
#include "context.h"
#include "dither.h"
#include "error.h"
#include "fixed.h"
#include "render.h"
#include "voice_types.h"

namespace zoverar {

namespace {

// Whether a worker can hold a voice of this type in an image. The known
// types' records all fit a slot (copy_voice_record checks it as it builds).
bool imageable(const voice_type* type) {
    return type->copy != nullptr && type->size != 0 && type->size <= VOICE_SLOT_ROOM;
}

// A worker's image of one channel: the running state of its current voice,
// in a private copy of the voice's record. The copy's `next` still points
// into the context's list, so the voices to come are read from there and
// copied in when they become current. Two slots take turns: the next voice
// is copied into the free one, takes over the running state and becomes
// current there.
struct channel_image {
    const channel* source;
    alignas(std::max_align_t) unsigned char slots[2][VOICE_SLOT_ROOM];
    voice* cur;
    int slot;

    void reset() {
        slot = 0;
        cur = source->cur->type->copy(source->cur, slots[0]);
    }
    voice* current() { return cur; }
    void advance() {
        slot ^= 1;
        voice* to = cur->next->type->copy(cur->next, slots[slot]);
        if (cur->type == to->type) cur->type->xfer(cur, to);
        cur = to;
    }
};

// Every voice of the channel from its current one on is of a type whose
// record an image can hold.
bool imageable(const channel* ch) {
    for (const voice* v = ch->cur; v != nullptr; v = v->next)
        if (!imageable(v->type)) return false;
    return true;
}

}  // namespace

}  // namespace zoverar

using namespace zoverar;

struct tono_worker {
    int32_t origin;          // the context's clock when the worker was made
    uint16_t origin_dither;  // the process-wide dither then
    int32_t now;             // time of the worker's next frame
    uint16_t dither;         // the dither state at `now`
    channel_image* channels;
    std::size_t channel_count;
    int32_t* mix;  // genbuf_len stereo mix frames
    int32_t mix_len;
};

namespace {

void rewind_worker(tono_worker* w) {
    for (std::size_t i = 0; i < w->channel_count; ++i) w->channels[i].reset();
    w->now = w->origin;
    w->dither = w->origin_dither;
}

}  // namespace

tono_worker* tono_worker_new(tono_ctx* ctx) {
    std::size_t count = 0;
    for (const channel* ch = ctx->channels; ch != nullptr; ch = ch->next)
        if (ch->cur != nullptr) ++count;

    auto* w = new (std::nothrow) tono_worker{};
    if (w == nullptr) error("Out of memory");
    w->origin = ctx->now.load(std::memory_order_relaxed);
    w->origin_dither = dither_state();
    w->channel_count = count;
    w->channels = new (std::nothrow) channel_image[count == 0 ? 1 : count];
    w->mix_len = ctx->genbuf_len;
    w->mix = new (std::nothrow) int32_t[2 * static_cast<std::size_t>(w->mix_len)];
    if (w->channels == nullptr || w->mix == nullptr) error("Out of memory");

    std::size_t i = 0;
    for (const channel* ch = ctx->channels; ch != nullptr; ch = ch->next) {
        if (ch->cur == nullptr) continue;
        if (!imageable(ch)) error("Render worker: channel %d holds a voice of another type", ch->num);
        w->channels[i++].source = ch;
    }
    rewind_worker(w);
    return w;
}

void tono_worker_free(tono_worker* w) {
    if (w == nullptr) return;
    delete[] w->channels;
    delete[] w->mix;
    delete w;
}

int32_t tono_worker_now(const tono_worker* w) { return w->now; }

int tono_worker_seek(tono_worker* w, int32_t time) {
    const int32_t target = sub_wrap(time, w->origin);
    if (target < 0) return -1;
    if (target < sub_wrap(w->now, w->origin)) rewind_worker(w);
    const int32_t start = w->now;
    for (std::size_t i = 0; i < w->channel_count; ++i) seek_walk(w->channels[i], start, time);
    w->dither = dither_jump(w->dither, static_cast<uint32_t>(sub_wrap(time, start)));
    w->now = time;
    return 0;
}

void tono_worker_gen(tono_worker* w, int16_t* out, int32_t count) {
    w->dither = render_blocks(w->mix, w->mix_len, out, count, w->dither, [w](int32_t* mix, int32_t n) {
        const int32_t start = w->now;
        const int32_t end = add_wrap(start, n);
        for (std::size_t i = 0; i < w->channel_count; ++i) render_walk(w->channels[i], mix, start, end);
        w->now = end;
    });
}
