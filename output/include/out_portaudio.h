/*
 * out_portaudio: plays a zoverar context live on the default audio output
 * device through PortAudio. At most one stream per process.
 *
 * ERRORS. Every call returns NULL on success, otherwise a malloc'ed error
 * text that the caller releases with free(): the failing stage, " error: ",
 * PortAudio's own text for the failure and a line feed, for example
 * "Audio stream open error: Invalid sample rate\n", at most 1023
 * characters. The stages are "PortAudio initialization", "Audio stream
 * open", "Audio stream start", "Audio stream stop", "Audio stream abort",
 * "Audio stream close" and "Audio stream termination". A failure undoes
 * nothing that succeeded before it, except a failed start, which closes the
 * stream that never ran and terminates PortAudio again. A call that gives up
 * waiting for PortAudio (see tono_pa_stop()) returns the stage it is stuck
 * in with PortAudio's text for a timed-out wait, "Wait timed out". Lack of
 * memory for the text is fatal ("Out of memory" on stderr, exit status 1).
 * The module itself prints nothing, and keeps PortAudio and the host audio
 * libraries under it from printing on stderr.
 *
 * THREADS. The calls of this module are for one thread at a time. While a
 * stream plays, PortAudio's own thread renders the context with tono_gen()
 * as the device asks for frames, in blocks of whatever size the device
 * wants, so the context's clock (tono_now()) follows the sound. Meanwhile
 * the only engine call allowed on the context is tono_now(): schedule the
 * whole session first. And since the dither of tono_gen() is one for the
 * whole process, no other thread may call tono_gen() on any context while
 * a stream plays.
 */
#ifndef OUT_PORTAUDIO_H
#define OUT_PORTAUDIO_H

#include "zoverar.h"

/* These declarations are the library's exported symbols; everything else in
   it is hidden. */
#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility push(default)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Initializes PortAudio, then opens and starts a stream on the default
 * output device: stereo, 16-bit, at tono_rate(ctx), rendering `ctx` from
 * its current clock on. A stream already playing is first stopped as by
 * tono_pa_stop(); if that fails, its text is returned and nothing new is
 * opened. Returns NULL once the new stream runs, otherwise an error text;
 * after a failed start no stream is left open. A sound-library
 * configuration that names no default device is an "Audio stream open"
 * failure. `ctx` must outlive the stream.
 */
char *tono_pa_start(tono_ctx *ctx);

/*
 * Stops the stream once the frames handed to the device have played,
 * closes it and terminates PortAudio. Returns NULL when done, and also
 * when no stream is open (calling it twice is harmless); otherwise an
 * error text. Once it has returned NULL the context is no longer rendered
 * and no callback will come: it may be scheduled again or destroyed.
 *
 * Never hangs: the work runs on a thread of its own, and when the device
 * has not taken the frames left to play within 5 seconds, the call gives
 * the stream up and returns "Audio stream stop error: Wait timed out\n".
 * A stream given up on is no longer the module's: it may still render the
 * context, which must then not be destroyed, and a later tono_pa_start()
 * first waits (2 seconds at most, else returning the same kind of text)
 * for the work left behind. Meant for a process about to end.
 */
char *tono_pa_stop(void);

/*
 * Ends the stream at once: discards the frames not yet played
 * (Pa_AbortStream), closes the stream and terminates PortAudio, as when
 * the user interrupts playback. Returns NULL when done or when no stream is
 * open, otherwise an error text. A failed abort does not keep the stream
 * from being closed. Never hangs: gives the stream up after 2 seconds, as
 * tono_pa_stop() does after its bound, with the text of the stage it is
 * stuck in ("Audio stream abort error: Wait timed out\n", for example).
 */
char *tono_pa_abort(void);

/*
 * For a stream whose device has stopped taking sound: aborts and closes it
 * like tono_pa_abort(), within the same bound, but leaves PortAudio
 * initialized, because a host API whose device or sound server has died
 * may fail in its termination and end the process. Meant for a process
 * about to end; returns what tono_pa_abort() returns.
 */
char *tono_pa_abandon(void);

#ifdef __cplusplus
}
#endif

#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility pop
#endif

#endif /* OUT_PORTAUDIO_H */
