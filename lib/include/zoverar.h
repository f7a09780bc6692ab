/*
 * zoverar: timed binaural-beat synthesis into dithered 16-bit stereo PCM.
 *
 * A context holds numbered channels of timed voice events and renders them
 * with integer fixed-point arithmetic, bit-exactly the same on every machine.
 *
 * Times are signed 32-bit frame counts on the context's clock, which starts
 * at 0 and advances only by rendering. Times are compared by the sign of
 * their 32-bit difference, so the clock may wrap around.
 *
 * Threads: a context is used by one thread at a time, except that
 * tono_now() may be called from any thread while another renders. Calls of
 * tono_gen() must never overlap, on any context: the dither is process-wide.
 *
 * Texts returned by the library (tono_set's messages) are allocated with
 * malloc and owned by the caller, who releases them with free().
 */
#ifndef ZOVERAR_H
#define ZOVERAR_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The engine context. Opaque to callers. */
typedef struct tono_ctx tono_ctx;

/*
 * Creates a context rendering at `rate` frames per second. The first call in
 * a process also builds and checks the shared sine table, so make the first
 * context before any other thread makes one. A rate that is not a number or
 * is below 10 frames per second is fatal (message on stderr, exit status 1),
 * as is lack of memory. Never returns NULL.
 */
tono_ctx *tono_init(double rate);

/* Releases the context with all its channels and voices. Not while rendering. */
void tono_term(tono_ctx *ctx);

/* The rate given to tono_init(), unchanged. */
double tono_rate(tono_ctx *ctx);

/* Frames rendered so far: the time of the next frame. Safe from any thread. */
int32_t tono_now(tono_ctx *ctx);

/* The library's version text, "2.0.1". Static: do not free. */
const char *tono_version(void);

/*
 * Schedules an event on a channel at a frame time. `spec` is a binaural
 * spec text such as "200+10/50" (carrier Hz or a note such as "A4" or
 * "m69", optional signed beat Hz, "/" amplitude in percent) or "-" for
 * silence. A nonzero `slide` makes the channel move linearly from its
 * previous settings to this event's, meeting them at `time`. The event
 * replaces whatever the channel had at or after `time`.
 *
 * Returns NULL when the event was placed, otherwise a message the caller
 * frees. The spec text is not kept. Not while the context is rendering.
 */
char *tono_set(tono_ctx *ctx, int32_t channel, int32_t time, int slide,
               const char *spec);

/*
 * Renders `count` frames into `out` (2 x int16 per frame, left then right,
 * native byte order) and advances the clock. A count of 0 or less does
 * nothing. Allocates nothing, takes no lock, uses no floating point.
 */
void tono_gen(tono_ctx *ctx, int16_t *out, int32_t count);

/*
 * Renders `count` frames of undithered 32-bit mix sums into `out`
 * (2 x int32 per frame) in one block and advances the clock. A negative
 * count does nothing; a count of 0 only switches to the voices due now.
 */
void tono_gen32(tono_ctx *ctx, int32_t *out, int32_t count);

/* Writes a readable listing of the context's channels and voices. */
void tono_debug_dump(tono_ctx *ctx, FILE *out);

#ifdef __cplusplus
}
#endif

#endif /* ZOVERAR_H */
