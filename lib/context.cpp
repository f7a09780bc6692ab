// The engine context: creation, destruction and the small queries.
#include <cstdint>

#include "alloc.h"
#include "context.h"
#include "error.h"
#include "x86/loop_choice.h"
#include "sine_table.h"

namespace zoverar {

int32_t genbuf_length(double rate) {
    auto n = static_cast<uint32_t>(static_cast<int32_t>(rate / 10));
    // Clear the lowest set bit until one bit is left.
    while ((n & (n - 1)) != 0) n &= n - 1;
    return static_cast<int32_t>(n);
}

namespace {

// Rates the mix buffer can be sized for: at least one frame a tenth of a
// second, and a tenth that fits a signed 32-bit count. NaN fails both tests.
bool rate_usable(double rate) { return rate >= 10.0 && rate <= 2147483647.0; }

void release_voices(channel* ch) {
    while (voice* v = ch->first) {
        ch->first = v->next;
        release_voice(v);
    }
    ch->cur = ch->last = nullptr;
}

}  // namespace

}  // namespace zoverar

using namespace zoverar;

tono_ctx* tono_init(double rate) {
    if (!rate_usable(rate))
        error("Bad sample rate %g: expected 10 to 2147483647 frames per second", rate);
    tono_ctx* ctx = make_record<tono_ctx>();
    ctx->now.store(0, std::memory_order_relaxed);
    ctx->rate = rate;
    ctx->genbuf_len = genbuf_length(rate);
    ctx->genbuf = new (std::nothrow) int32_t[2 * static_cast<std::size_t>(ctx->genbuf_len)]();
    if (ctx->genbuf == nullptr) error("Out of memory");
    sin_table_setup();
    settle_loop_choice(ctx);
    return ctx;
}

void tono_term(tono_ctx* ctx) {
    while (channel* ch = ctx->channels) {
        ctx->channels = ch->next;
        release_voices(ch);
        delete ch;
    }
    delete[] ctx->genbuf;
    delete ctx;
}

double tono_rate(tono_ctx* ctx) { return ctx->rate; }

int32_t tono_now(tono_ctx* ctx) { return ctx->now.load(std::memory_order_relaxed); }

const char* tono_version(void) { return ZOVERAR_VERSION; }
