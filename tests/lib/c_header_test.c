/* A C99 program using the library through its public header. */
#include <stdlib.h>
#include <string.h>

#include "zoverar.h"

int main(void) {
    tono_ctx *ctx = tono_init(44100.0);
    int16_t out[2 * 16];
    char *message;
    int ok = 1;

    ok &= strcmp(tono_version(), "2.0.1") == 0; /* the interface's text, not the release */
    ok &= tono_rate(ctx) == 44100.0;
    ok &= tono_set(ctx, 1, 0, 1, "A4+4/20") == NULL;
    message = tono_set(ctx, 1, 8, 0, "200+10");
    ok &= message != NULL && strcmp(message, "Bad binaural beat spec, expecting /<amp> at end") == 0;
    free(message);
    tono_gen(ctx, out, 16);
    ok &= tono_now(ctx) == 16;
    tono_term(ctx);
    return ok ? 0 : 1;
}
