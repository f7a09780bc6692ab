/* Renders a tenth of a second through an installed library. */
#include <zoverar.h>

int main(void) {
    tono_ctx *ctx = tono_init(44100.0);
    int16_t out[2 * 4410];
    int ok = tono_set(ctx, 1, 0, 0, "A4/10") == NULL;
    tono_gen(ctx, out, 4410);
    ok &= tono_now(ctx) == 4410 && out[2 * 100] != 0;
    tono_term(ctx);
    return ok ? 0 : 1;
}
