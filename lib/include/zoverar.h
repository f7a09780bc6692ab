/*
 * zoverar: timed binaural-beat synthesis into dithered 16-bit stereo PCM.
 *
 * A context holds numbered channels of timed voice events and renders them
 * with integer fixed-point arithmetic, bit for bit the same on every
 * machine. Typical use: tono_init(), tono_set() for every event, then
 * tono_gen() block by block, then tono_term().
 *
 * TIME. Times are signed 32-bit frame counts on the context's clock, which
 * starts at 0 and advances only by rendering (tono_gen(), tono_gen32()) and
 * by skipping frames rendered elsewhere (tono_skip()). Two times are
 * compared by the sign of their 32-bit difference, so the clock may pass
 * INT32_MAX and wrap around; times compared must lie within 2^31 frames of
 * each other (about 13.5 hours at 44100 frames per second). The rule, for a
 * caller: the events of one channel, and the clock while that channel is
 * rendered, must all lie within 2^31 frames of one another. Events further
 * apart are put in the wrong order, without a word. Different channels are
 * never compared with each other.
 *
 * CONTEXTS. Every call that takes a `ctx` needs a context made by
 * tono_init() and not yet released by tono_term(); NULL is not allowed and
 * is not checked for (the call would read through it).
 *
 * MEMORY. Texts the library returns (tono_set()'s messages) are allocated
 * with malloc() and belong to the caller, who releases them with free().
 * They are sentences without a line feed at their end, for the caller to
 * place. (The live output's error texts, out_portaudio.h, are the one
 * kind that ends in a line feed, each a line of its own.)
 * Views (tono_view()) are released with tono_view_free(), render workers
 * (tono_worker_new()) with tono_worker_free(). Everything else a context
 * holds is released by tono_term().
 *
 * FATAL CONDITIONS. The library never returns NULL for lack of memory: any
 * call that allocates (tono_init(), tono_set(), tono_view(),
 * tono_worker_new()) ends the process when memory runs out, printing
 * "Out of memory" and a newline on stderr and exiting with status 1.
 * tono_init() ends the process the same way for an unusable rate. Nothing
 * else is fatal.
 *
 * THREADS. Nothing is locked but the one building of the shared sine table
 * (see tono_init()). A context is used by one thread at a time,
 * with one exception: tono_now() may be called from any thread while
 * another renders the context. Scheduling, dumping, viewing and destroying
 * a context must not overlap with its rendering. The dither of tono_gen()
 * is one state for the whole process, so calls of tono_gen() and
 * tono_skip(), which move it, and of tono_worker_new(), which reads it,
 * must never overlap in time, on any context. Render workers have rules of
 * their own, given with them below.
 *
 * SPEC TEXTS, as tono_set() reads them:
 *
 *   spec     = "-"                         silence: exactly this text
 *            | carrier [beat] "/" amp      binaural beat; nothing may follow amp
 *            | colour "/" amp              a bed of noise
 *            | carrier "@" rate "/" amp    isochronic pulses
 *            | name "/" amp                a recording, looped (tono_recording())
 *   colour   = "white" | "pink" | "brown"  flat, -3 dB and -6 dB an octave
 *   rate     = number                      pulses per second, Hz
 *   carrier  = number                      hertz
 *            | "m" integer [mark]          MIDI note number: m69 is 440 Hz
 *            | note integer [mark]         note name and octave: A4 is 440 Hz
 *   note     = "A" to "G", then optionally "#" (sharp) or "b" (flat)
 *   mark     = "^" | "v"                   a quarter-tone up or down
 *            | "." digits                  a fraction of a semitone: m69.25
 *   beat     = ("+" | "-") number          beat frequency in hertz
 *   amp      = number                      percent of full scale
 *   number   = decimal number: optional sign, digits with an optional
 *              point, optional exponent ("1e3"); no hexadecimal, infinity
 *              or not-a-number forms
 *   integer  = decimal integer with an optional sign
 *   name     = characters other than white space, ending in ".wav", ".flac",
 *              ".ogg", ".opus" or ".mp3" in any case; the last "/" of the
 *              text ends it, so a name may hold "/" (a path)
 *
 *   Note letters are upper case; octaves count from C, so C4 is middle C
 *   (261.6256 Hz) and A-1 is 13.75 Hz. White space may stand before the
 *   text, before the beat's sign, before "@" and "/", before a number,
 *   after "m" and between a note name and its octave, but not after amp.
 *   Where a number can be read, it is one: "-200/50" is a carrier of
 *   -200 Hz, not a silence, and "0x10/50" a carrier of 0 Hz followed by
 *   junk. Examples:
 *   "200/50", "200+10/50" (205 Hz left, 195 Hz right), "A4-4/20" (438 Hz
 *   left, 442 Hz right), "C#3+2.5/10", "pink/20", "200@10/40", "A3@6/30",
 *   "beds/rain.flac/30".
 *
 *   A noise is independent in the two ears and on every channel, and its
 *   samples never exceed amp; being a noise, it sounds quieter than a tone
 *   of the same amp (pink by about 14.0 dB). A pulse is one tone at the
 *   carrier in both ears whose loudness rises and falls between silence and
 *   amp `rate` times a second along a raised cosine, starting silent.
 *
 *   A recording plays the frames given to tono_recording() under its name,
 *   its samples scaled by amp, from its first frame when its voice starts
 *   (when the fade starts, for a fade-in out of a silence), and loops for
 *   as long as it holds, without a click. A recording whose last frame
 *   steps into its first no further, in every channel, than its own frames
 *   step within 10 ms of either end (a loop made for looping, noise) loops
 *   at its own length as it is. Any other has its last tenth of a second (a
 *   quarter of it, for one shorter than 0.4 s) crossfaded into its start,
 *   the loop being that much shorter, in a way that keeps its level: at
 *   equal power where the two ends are unrelated, at equal amplitude where
 *   they are the same wave, by their correlation between. A later event of the same recording on the same channel,
 *   such as a change of amp, carries on where it is; another recording, or
 *   the same one after a voice of another kind, starts from the start.
 *
 *   What the values mean, and their limits; values out of range are
 *   saturated or clamped, never reported:
 *   - Each ear's tone: left = carrier + beat/2, right = carrier - beat/2.
 *   - Frequencies become phase steps per frame, rounded to the nearest
 *     step, that saturate at +-(rate/2 - rate/2^32) Hz: a carrier at or
 *     above half the rate is held just below half the rate, and a beat at
 *     or beyond the rate just below the rate.
 *   - The amplitude is clamped to 0..100 %: below 0 is silent, above 100
 *     is full scale. Only its top 12 bits reach the output, in steps of
 *     1/4096 of full scale.
 *   - Voices sounding together are added without clipping: where their
 *     amplitudes add up to more than 100 %, the sums wrap around (32-bit
 *     two's complement) and come out as loud noise. Keeping the total
 *     within 100 % is the caller's matter (tono_view_peak() tells).
 *   - Slides step every frame: frequencies by the even share of the change
 *     rounded to 1/65536 of a phase step, the amplitude by its share
 *     rounded toward zero, so that it never passes its target; the next
 *     voice's own settings take over at its time.
 */
#ifndef ZOVERAR_H
#define ZOVERAR_H

#include <stdint.h>
#include <stdio.h>

/* These declarations are the library's exported symbols; everything else in
   it is hidden. */
#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility push(default)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The engine context. Opaque to callers. */
typedef struct tono_ctx tono_ctx;

/*
 * Creates a context rendering at `rate` frames per second, with its clock
 * at 0 and no channels. `rate` must lie from 10 to 2147483647: any other
 * value, infinities and not-a-number included, is fatal ("Bad sample rate
 * ...: expected 10 to 2147483647 frames per second" on stderr, exit status
 * 1), as is lack of memory. Never returns NULL. Release the context with
 * tono_term().
 *
 * Rendering goes in blocks of at most rate/10 frames rounded down to a
 * power of two (4096 at 44100). The first call in a process also builds
 * the sine table that every context shares; calls made on other threads
 * meanwhile wait for it, so contexts may be made on any threads at once.
 */
tono_ctx *tono_init(double rate);

/*
 * Releases the context with all its channels and voices. `ctx` must come
 * from tono_init() and must not be used afterwards; no rendering may be
 * under way on it (stop live playback first).
 */
void tono_term(tono_ctx *ctx);

/* The rate given to tono_init(), exactly. */
double tono_rate(tono_ctx *ctx);

/*
 * The context's clock: the number of frames rendered so far, which is the
 * time of the next frame to be rendered (wrapping around past INT32_MAX).
 * The one call that may run on another thread while the context renders;
 * it then sees the clock as it stood before or after a whole block.
 */
int32_t tono_now(tono_ctx *ctx);

/*
 * The version of the library's interface, "2.0.1": a static text, not to be
 * freed. It moves only with what this header promises. It is not the
 * package's release (that of the packages, the CMake package and
 * pkg-config, and of the shared library's file name, libzoverar.so.3.1.0),
 * nor the soname (libzoverar.so.3, the release's major number, which with
 * the version nodes, ZOVERAR_3.1 the newest, tells the dynamic linker which
 * builds can replace each other).
 */
const char *tono_version(void);

/*
 * Schedules an event: from frame `time` on, channel `channel` plays `spec`,
 * a spec text of the grammar above (or "-" for silence); the text is not
 * kept. Any int32_t is a channel number; a channel is created by its first
 * event and lasts until tono_term(). Channels are independent of one
 * another.
 *
 * The event replaces everything its channel had scheduled at or after
 * `time`: of two events at one time the later call wins. An event at or
 * before the current clock is still placed: it sounds from the next frame
 * rendered (and when no voice of the channel starts before `time`, the
 * channel starts over from now).
 *
 * The times of one channel's events, and the clock, must lie within 2^31
 * frames of one another (see TIME above): a later time further away than
 * that counts as an earlier one.
 *
 * A nonzero `slide` makes the channel move linearly, frame by frame, from
 * its previous settings to this event's, meeting them at `time`. The slide
 * starts where the previous voice starts, or at the current clock if that
 * is later. Out of a silence (a new channel starts silent at the current
 * clock) it fades the new tone in at its own frequencies; into "-" it
 * fades the previous tone out at its frequencies. A noise slides its
 * amplitude and crossfades from its colour into the next one's; a pulse
 * slides carrier, rate and amplitude. Between voices of two kinds (a tone
 * and a noise, a noise and a pulse) nothing slides: the new voice takes
 * over at its time.
 *
 * Returns NULL when the event was placed. Otherwise the text was rejected
 * and nothing was added, and the result is a malloc'ed message without a
 * newline, which the caller frees: "Bad binaural beat spec, expecting
 * /<amp> at end" for a carrier without a proper "/" and amplitude at the
 * end, "Bad noise spec, expecting /<amp> at end" for a colour without
 * them, "Bad isochronic pulse spec, expecting @<rate>/<amp> at end" for a
 * carrier and "@" without a proper rate and amplitude, "Spec does not
 * match any known voice type" for any other text. Even
 * so, the channel has been created if it was new, and cut at `time`: what
 * it had at or after `time` is gone, and the voice now left last holds its
 * settings steady.
 *
 * A NULL `spec` is refused before anything else: the result is the
 * malloc'ed message "No spec text (NULL)", and the context is left as it
 * was, the channel neither created nor cut.
 *
 * Lack of memory is fatal. Not while the context is rendering.
 */
char *tono_set(tono_ctx *ctx, int32_t channel, int32_t time, int slide,
               const char *spec);

/*
 * tono_set(), which also tells what it cut away. The event's voices carry
 * `tag`, the caller's name for the event (0 for none). For each voice
 * carrying a tag other than 0 that this call releases unplayed (it starts
 * at or after `time`, or the channel started over), `replaced(user, tag)`
 * is called before the call returns, once a voice: an event that faded in
 * from a silence has two voices, so its tag may come twice, and, when a
 * later call cuts the second, again then. Voices that have played are
 * released silently. `replaced` may be NULL; it must not call into the
 * context. tono_set(ctx, ...) is tono_set_tagged(ctx, ..., 0, NULL, NULL).
 * Returns what tono_set() returns.
 */
char *tono_set_tagged(tono_ctx *ctx, int32_t channel, int32_t time, int slide,
                      const char *spec, int32_t tag,
                      void (*replaced)(void *user, int32_t tag), void *user);

/*
 * Gives the context a recording for the spec texts "name/amp": `count`
 * frames of `channels` interleaved 16-bit samples (1: the one sample plays
 * in both ears; 2: left then right), at the context's rate, in native byte
 * order. `name` must be a recording's name of the spec grammar above; it is
 * copied. The frames are NOT copied: they belong to the caller, who keeps
 * them alive and unchanged until tono_term() has released the context. Every
 * voice of every channel that names the recording reads the same frames;
 * the context keeps only the crossfaded end of the loop's seam of its own.
 *
 * Returns NULL when the recording was added. Otherwise nothing was added,
 * and the result is a malloc'ed message without a newline, which the caller
 * frees: "Bad recording name, expecting a path without white space ending
 * in .wav, .flac, .ogg, .opus or .mp3", "Bad recording, expecting 1 or 2
 * channels", "Bad recording, expecting at least one frame" (also for NULL
 * frames), "Recording <name> is given already". A spec text naming a
 * recording that was not given is refused by tono_set() with "Recording not
 * given: load it with tono_recording() first"; one without a proper amp
 * with "Bad recording spec, expecting /<amp> at end"; one whose name would
 * be a recording's but holds white space (within it or before the "/")
 * with "Bad recording spec, a recording's path cannot hold blanks".
 *
 * Lack of memory is fatal. Not while the context is rendering.
 */
char *tono_recording(tono_ctx *ctx, const char *name, const int16_t *frames, int32_t count, int channels);

/*
 * Whether the spec text `spec` names a recording, as tono_set() reads it
 * ("name/amp", the name standing before the last "/"): returns the length
 * of the name and points *name at its first character within `spec`; for a
 * text that names no recording, and for NULL, returns 0 and leaves *name
 * as it is. A caller that gives the context the recordings a session names
 * asks this before it hands over their lines. Needs no context.
 */
size_t tono_spec_recording(const char *spec, const char **name);

/*
 * What the engine plays of `spec` otherwise than the text asks, as
 * tono_set() would schedule it: a value beyond a limit of the engine's
 * fixed point, held to that limit (an amplitude above 100 % plays at 100 %,
 * one below 0 at 0; a carrier or pulse rate at or beyond half the rate
 * plays at that limit, which is no audible tone, or a buzz for a rate), and
 * a pulse rate too slow to move the pulse at all. Returns NULL when the text
 * plays as it reads, and for a silence, a rejected text and NULL; otherwise
 * a malloc'ed note without a newline, which the caller frees, for example
 * "amplitude 200 % is above 100 %, played at 100 %"; several are joined by
 * "; ". Schedules nothing. Lack of memory is fatal.
 */
char *tono_spec_note(tono_ctx *ctx, const char *spec);

/*
 * Renders the next `count` frames into `out`, which must have room for
 * 2 * count int16_t values: per frame the left then the right sample, in
 * native byte order. Advances the clock by `count`. Any count is accepted;
 * one of 0 or less does nothing at all.
 *
 * Each 32-bit sum of the channels becomes a 16-bit sample with a dither
 * added below its lowest bit, so that the sample rounds up or down at
 * random in proportion to the fraction cut off. The dither is one state
 * for the whole process: it runs on from call to call and from context to
 * context, and calls of tono_gen() must never overlap in time, on any
 * context. Nothing is clipped: see the spec texts above.
 *
 * Allocates nothing, takes no lock and uses no floating point: fit for an
 * audio callback. Not while the context is scheduled, dumped, viewed or
 * destroyed on another thread.
 */
void tono_gen(tono_ctx *ctx, int16_t *out, int32_t count);

/*
 * Renders the next `count` frames as the channels' 32-bit sums, without
 * dither and without reduction to 16 bits, into `out`, which must have
 * room for 2 * count int32_t values (left then right per frame); the top
 * 16 bits of a sum are the output sample. Advances the clock by `count`.
 * Renders in one block of any size and leaves the dither alone. A negative
 * count does nothing; a count of 0 only brings each channel to the voice
 * due now. Allocates nothing. The same thread rules as tono_gen(), except
 * that it may overlap with rendering of other contexts.
 */
void tono_gen32(tono_ctx *ctx, int32_t *out, int32_t count);

/*
 * Writes a readable listing of everything the context holds to `out`, an
 * open stream, which it neither flushes nor closes: the rate, the block
 * length and the clock, then each channel, newest first, with each voice it
 * still holds (voices already played stay until the channel's next event)
 * and the voice's state in hexadecimal. Times are shown in milliseconds,
 * rounded. Changes nothing; write errors go unreported. Not while the
 * context is rendering.
 */
void tono_debug_dump(tono_ctx *ctx, FILE *out);

/*
 * A read-only view of a context's schedule: what every channel will play,
 * in the units a person reads (hertz, fractions of full scale) rather than
 * the engine's fixed-point ones. It is a snapshot: later calls on the
 * context do not change it.
 */

/* The kinds of voice, as tono_voice_view's `kind` tells them. */
enum {
    TONO_KIND_BINAURAL = 0, /* two tones, carrier -+ beat / 2 */
    TONO_KIND_NOISE = 1,    /* a noise bed of a colour */
    TONO_KIND_PULSE = 2,    /* one tone pulsing at a rate, in both ears */
    TONO_KIND_RECORDING = 3 /* a recording given by tono_recording(), looped */
};

/* The colours of a noise, as tono_voice_view's `colour` tells them. */
enum {
    TONO_NOISE_WHITE = 0, /* flat spectrum */
    TONO_NOISE_PINK = 1,  /* falls 3 dB per octave */
    TONO_NOISE_BROWN = 2  /* falls 6 dB per octave */
};

/* One scheduled voice. */
typedef struct tono_voice_view {
    int32_t time;     /* frame at which the voice starts to sound */
    int silent;       /* 1 for a silence ("-") and for the silent start of a
                         fade-in, which then slides into the next voice */
    int slides;       /* 1 when its settings move linearly into the next
                         voice's, reaching them at the next voice's time */
    double carrier;   /* carrier frequency, Hz (0 for a noise) */
    double beat;      /* beat frequency, Hz, signed: the left tone is
                         carrier + beat / 2, the right carrier - beat / 2
                         (0 for a noise and a pulse) */
    double amplitude; /* fraction of full scale, 0 to 1 (1 is 100 %): the
                         peak, which a noise never exceeds */
    double amplitude_step; /* change of the amplitude per frame during a
                              slide, as the engine steps it (rounded toward
                              zero, in units of 1/4294967295); 0 otherwise */
    int kind;         /* TONO_KIND_BINAURAL, _NOISE, _PULSE or _RECORDING */
    int colour;       /* a noise's TONO_NOISE_ colour (0 for the others) */
    double rate;      /* a pulse's pulses per second, Hz (0 for the others) */
} tono_voice_view;

/* One channel: its voices in the order they sound, the one sounding now
   first. Voices that never sound (because the next one starts at the same
   frame, or is due by now) are left out; the last voice always sounds, so
   every channel shows at least one. The voice sounding now keeps its own
   start as `time` (which may lie before the view's `now`) but shows its
   settings as they stand at `now`: part of the way through a slide, its
   carrier, beat and amplitude are those of frame `now`. */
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
 * The name of the recording that `voice`, one of `view`'s voices, plays, as
 * given to tono_recording(): owned by the context and valid until
 * tono_term(). NULL for a voice of another kind. (The name is kept beside
 * the voice records rather than in them, so that the records keep the size
 * that programs built against earlier releases of this library step by.)
 */
const char *tono_view_recording(const tono_schedule_view *view, const tono_voice_view *voice);

/*
 * The largest sum of all channels' amplitudes that the schedule reaches in
 * any one frame from the view's `now` on, as a fraction of full scale (1.0
 * is 100 %; a sum above it wraps around into noise when rendered), rounded
 * to nine decimal places. The sum is that of the amplitudes the engine
 * renders frame by frame, slide steps and their rounding included, so it is
 * exact for a view taken at any moment, in the middle of a slide as well.
 * `*time` (when `time` is not NULL) receives the first frame at which it is
 * reached. 0 and `now` for a view without channels.
 */
double tono_view_peak(const tono_schedule_view *view, int32_t *time);

/*
 * Whether the sum of all channels' amplitudes, as tono_view_peak() follows
 * it frame by frame from the view's `now` on, ever goes above `level` (a
 * fraction of full scale; 1.0 is where the mix starts to wrap around).
 * Returns 1 and puts the first such frame in `*time` (when `time` is not
 * NULL), or returns 0 and leaves `*time` alone. A NaN `level` is never
 * passed (0); an infinite one is taken as the largest or smallest finite
 * level.
 */
int tono_view_first_over(const tono_schedule_view *view, double level, int32_t *time);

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
 *
 * A worker reads the process-wide dither once, when tono_worker_new() makes
 * it, and never again: making one counts as a use of the dither, which must
 * not overlap a tono_gen() or tono_skip() on any context. Once made, a
 * worker may seek and render while another thread renders another context
 * with tono_gen() (a stream of out_portaudio.h playing, say), and its frames
 * are the same as if nothing else rendered.
 * ====================================================================== */

/* A render worker. Opaque to callers. */
typedef struct tono_worker tono_worker;

/*
 * Makes a worker for `ctx`, standing at the context's current time with the
 * process-wide dither as it is now: its origin (so never while tono_gen() or
 * tono_skip() runs on any context). Allocates the worker's
 * channel images and mix buffer; lack of memory is fatal. A context holding
 * a voice of a type that workers cannot copy (impossible through tono_set(),
 * whose every kind they render) is fatal too. Never returns NULL.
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

#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility pop
#endif

#endif /* ZOVERAR_H */
