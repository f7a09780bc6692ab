/* Plays the session live on the default output device until the clock has
   passed 16384 frames, then prints the number of frames rendered. */
#define _POSIX_C_SOURCE 199309L
#include <time.h>

#include <out_portaudio.h>

#include "../session.h"

static int failed(char *text) {
    if (text == NULL) return 0;
    fputs(text, stderr);
    free(text);
    return 1;
}

int main(void) {
    const struct timespec pause = {0, 10 * 1000 * 1000};
    tono_ctx *ctx = session_context();
    int waits = 0;
    if (ctx == NULL) return 1;
    if (failed(tono_pa_start(ctx))) return 1;
    while (tono_now(ctx) < 16384 && waits++ < 2000) nanosleep(&pause, NULL);
    if (failed(tono_pa_stop())) return 1;
    printf("%ld\n", (long)tono_now(ctx));
    tono_term(ctx);
    return 0;
}
