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

/* ======================================================================
 * Rendering in pieces: render workers and skipping ahead
 *
 * A scheduled context's frames can be rendered from any start, by several
 * threads at once, each through its own worker. A worker holds a private
 * image of the channels' current voices and its own dither, both moved to
 * any frame in closed form (the cost of a seek grows with the voices passed,
 * not with the frames). The frames a worker renders are bit for bit those
 * that tono_gen() would deliver at the same times, given that the context's
 * rendering had gone on from where it stood when the worker was made.
 *
 * A worker only reads the context. While any worker of a context exists,
 * that context must not be scheduled, rendered, skipped or released;
 * tono_now() stays safe. Different workers may be used on different threads
 * at the same time; one worker is used by one thread at a time.
 * ====================================================================== */
#ifndef ZOVERAR_WORKER_H
#define ZOVERAR_WORKER_H

#ifdef __cplusplus
extern "C" {
#endif

/* A render worker. Opaque to callers. */
typedef struct tono_worker tono_worker;

/*
 * Makes a worker for `ctx`, standing at the context's current time with the
 * process-wide dither as it is now: its origin. Allocates the worker's
 * channel images and mix buffer; lack of memory is fatal. A context holding
 * a voice of a type other than the binaural one (impossible through
 * tono_set()) is fatal too. Never returns NULL.
 */
tono_worker *tono_worker_new(tono_ctx *ctx);

/* Releases a worker; NULL is ignored. The context is not touched. */
void tono_worker_free(tono_worker *w);

/* The time of the frame the worker renders next. */
int32_t tono_worker_now(const tono_worker *w);

/*
 * Moves the worker to `time` on the context's clock, which must not lie
 * before the worker's origin (times compared by their wrapping difference).
 * Forward seeks start from where the worker stands, backward ones from its
 * origin. Returns 0, or -1 without moving for a time before the origin.
 * Allocates nothing, takes no lock, uses no floating point.
 */
int tono_worker_seek(tono_worker *w, int32_t time);

/*
 * Renders `count` frames from the worker's time into `out` (2 x int16 per
 * frame, left then right, native byte order), exactly as tono_gen() would
 * render them at that time, dither included, and moves the worker on. The
 * context and the process-wide dither are not touched. A count of 0 or
 * less does nothing. Allocates nothing, takes no lock, uses no floating
 * point.
 */
void tono_worker_gen(tono_worker *w, int16_t *out, int32_t count);

/*
 * Moves the context on by `count` frames without rendering them: its clock,
 * its channels' current voices and their state, and the process-wide dither
 * end exactly where tono_gen(ctx, out, count) would leave them. After the
 * frames from now to now + count have been rendered by workers, this puts
 * the context and the dither where a sequential render would be. A count of
 * 0 or less does nothing. The same thread rules as tono_gen(): not while
 * any worker of the context is in use, and never overlapping another call
 * of tono_gen() or tono_skip(). Allocates nothing.
 */
void tono_skip(tono_ctx *ctx, int32_t count);

#ifdef __cplusplus
}
#endif

#endif /* ZOVERAR_WORKER_H */
