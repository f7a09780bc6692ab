/* The events of the session file session.txt beside these programs, at 44
   frames to its millisecond, and its length: 8800 frames after the last. */
#ifndef SESSION_H
#define SESSION_H

#include <stdio.h>
#include <stdlib.h>

#include <zoverar.h>

static const struct {
    int32_t channel;
    int32_t time;
    int slide;
    const char *spec;
} session[] = {
    {1, 0, 0, "200+10/30"},
    {2, 4400, 0, "A4-4/20"},
    {1, 17600, 1, "300+6/25"},
    {2, 26400, 0, "-"},
    {1, 35200, 1, "-"},
};

enum { session_frames = 35200 + 8800 };

/* Schedules the session on a new context. Prints why and returns NULL on
   failure. */
static tono_ctx *session_context(void) {
    size_t i;
    tono_ctx *ctx;
    ctx = tono_init(44100.0);
    for (i = 0; i < sizeof session / sizeof session[0]; ++i) {
        char *message = tono_set(ctx, session[i].channel, session[i].time, session[i].slide, session[i].spec);
        if (message != NULL) {
            fprintf(stderr, "%s: %s\n", session[i].spec, message);
            free(message);
            tono_term(ctx);
            return NULL;
        }
    }
    return ctx;
}

#endif /* SESSION_H */
