/*
 * out_portaudio: plays a zoverar context live on the default audio output
 * device through PortAudio. At most one stream per process.
 *
 * ERRORS. Every call returns NULL on success, otherwise a malloc'ed error
 * text that the caller releases with free(): the failing stage, " error: ",
 * PortAudio's own text for the failure and a line feed, for example
 * "Audio stream open error: Invalid sample rate\n", at most 1023
 * characters. The stages are "PortAudio initialization", "Audio stream
 * open", "Audio stream start", "Audio stream stop", "Audio stream close"
 * and "Audio stream termination". A failure undoes nothing that succeeded
 * before it. Lack of memory for the text is fatal ("Out of memory" on
 * stderr, exit status 1). The module itself prints nothing.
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
 * after a failed start, tono_pa_stop() releases whatever was opened. `ctx`
 * must outlive the stream.
 */
char *tono_pa_start(tono_ctx *ctx);

/*
 * Stops the stream once the frames handed to the device have played,
 * closes it and terminates PortAudio. Returns NULL when done, and also
 * when no stream is open (calling it twice is harmless); otherwise an
 * error text. Once it has returned NULL the context is no longer rendered
 * and no callback will come: it may be scheduled again or destroyed.
 */
char *tono_pa_stop(void);

#ifdef __cplusplus
}
#endif

#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility pop
#endif

#endif /* OUT_PORTAUDIO_H */
