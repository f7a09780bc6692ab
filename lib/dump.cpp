// The debug dump: a readable listing of a context's channels and voices.
#include <cmath>

#include "context.h"

namespace zoverar {

namespace {

// A frame time in milliseconds on the context's clock, to the nearest.
long long milliseconds(const tono_ctx* ctx, int32_t frames) {
    return static_cast<long long>(std::floor(frames * 1000.0 / ctx->rate + 0.5));
}

}  // namespace

}  // namespace zoverar

using namespace zoverar;

void tono_debug_dump(tono_ctx* ctx, FILE* out) {
    std::fprintf(out, "Sampling rate: %lg\n", ctx->rate);
    std::fprintf(out, "Genbuf length: %d samples\n", ctx->genbuf_len);
    std::fprintf(out, "Now time:      %lld ms\n", milliseconds(ctx, ctx->now.load(std::memory_order_relaxed)));
    for (const channel* ch = ctx->channels; ch != nullptr; ch = ch->next) {
        std::fprintf(out, "Channel %d:\n", ch->num);
        for (voice* v = ch->first; v != nullptr; v = v->next) {
            std::fprintf(out, "  %lld ms", milliseconds(ctx, v->time));
            if (v->off) std::fputs(" (OFF)", out);
            v->type->dump(v, out);
        }
    }
}
