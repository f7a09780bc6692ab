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

/*
 * A read-only view of a context's schedule: what every channel will play,
 * in the units a person reads (hertz, fractions of full scale) rather than
 * the engine's fixed-point ones. It is a snapshot: later calls on the
 * context do not change it.
 */

/* One scheduled voice. */
typedef struct tono_voice_view {
    int32_t time;     /* frame at which the voice starts to sound */
    int silent;       /* 1 for a silence ("-") and for the silent start of a
                         fade-in, which then slides into the next voice */
    int slides;       /* 1 when its settings move linearly into the next
                         voice's, reaching them at the next voice's time */
    double carrier;   /* carrier frequency, Hz */
    double beat;      /* beat frequency, Hz, signed: the left tone is
                         carrier + beat / 2, the right carrier - beat / 2 */
    double amplitude; /* fraction of full scale, 0 to 1 (1 is 100 %) */
} tono_voice_view;

/* One channel: its voices in the order they sound, the one sounding now
   first. Voices that never sound (because the next one starts at the same
   frame, or is due by now) are left out; the last voice always sounds, so
   every channel shows at least one. */
typedef struct tono_channel_view {
    int32_t num;                   /* the channel number */
    int32_t count;                 /* how many voices */
    const tono_voice_view *voices; /* count voices */
} tono_channel_view;

/* The whole schedule. */
typedef struct tono_schedule_view {
    double rate;                       /* the context's rate */
    int32_t now;                       /* the clock when the view was made */
    int32_t count;                     /* how many channels */
    const tono_channel_view *channels; /* in ascending channel number */
} tono_schedule_view;

/*
 * Makes a snapshot of the context's schedule. The caller releases it with
 * tono_view_free(). Lack of memory is fatal. Not while the context is
 * rendering.
 */
tono_schedule_view *tono_view(tono_ctx *ctx);

/* Releases a view made by tono_view(). NULL is allowed. */
void tono_view_free(tono_schedule_view *view);

/*
 * The largest sum of all channels' amplitudes that the schedule reaches from
 * the view's `now` on, as a fraction of full scale (1.0 is 100 %; a sum
 * above it wraps around into noise when rendered), rounded to nine decimal
 * places. Amplitudes are linear during slides and steady otherwise, so the
 * largest sum lies at the start of a voice, or in the frame just before one
 * where another channel jumps down. `*time` (when `time` is not NULL)
 * receives the first frame at which it is reached. 0 and `now` for a view
 * without channels.
 */
double tono_view_peak(const tono_schedule_view *view, int32_t *time);

#ifdef __cplusplus
}
#endif

#endif /* ZOVERAR_H */
