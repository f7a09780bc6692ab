/*
 * out_portaudio: plays a zoverar context live on the default audio output
 * device through PortAudio. At most one stream per process.
 *
 * ERRORS. Every call returns NULL on success, otherwise a malloc'ed error
 * text that the caller releases with free(): the failing stage, " error: ",
 * PortAudio's own text for the failure and a line feed (a whole line, to be
 * printed as it stands, unlike the texts of zoverar.h, which come without
 * one), for example
 * "Audio stream open error: Invalid sample rate\n", at most 1023
 * characters. The stages are "PortAudio initialization", "Audio stream
 * open", "Audio stream start", "Audio stream stop", "Audio stream abort",
 * "Audio stream close" and "Audio stream termination". A failure undoes
 * nothing that succeeded before it, except a failed start, which closes the
 * stream that never ran and terminates PortAudio again. A call that gives up
 * waiting for PortAudio (see tono_pa_stop()) returns the stage it is stuck
 * in with PortAudio's text for a timed-out wait, "Wait timed out". Lack of
 * memory for the text is fatal ("Out of memory" on stderr, exit status 1).
 * The module itself prints nothing. While it has PortAudio initialized
 * (from a start until the stop or abort that terminates PortAudio), it
 * keeps the host audio libraries under PortAudio (ALSA, JACK) from printing
 * on stderr, through their diagnostic hooks, and PortAudio too where it has
 * such a hook (a static PortAudio, as on Windows); a host program's own
 * handlers for those libraries are set aside meanwhile and put back when
 * PortAudio is terminated. A shared PortAudio without that hook, such as
 * the system's libportaudio2, prints a few lines of its own on stderr from
 * its audio thread when a device fails while it plays, before any text
 * that the module returns for that failure. A shared build of the module
 * stays loaded once loaded, so that no hook and no thread of it can outlive
 * its code.
 *
 * THREADS. The calls of this module are for one thread at a time. While a
 * stream plays, PortAudio's own thread renders the context with tono_gen()
 * as the device asks for frames, in blocks of whatever size the device
 * wants, so the context's clock (tono_now()) follows the sound. Meanwhile
 * the only engine call allowed on the context is tono_now(): schedule the
 * whole session first. And since the dither of tono_gen() is one for the
 * whole process, no other thread may call tono_gen(), tono_skip() or
 * tono_worker_new() on any context while a stream plays. Render workers
 * made before the stream starts may render their own contexts meanwhile
 * (through tono_worker_seek() and tono_worker_gen(), which leave the dither
 * alone), for instance to write another session to a file.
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
 * its current clock on. A stream still open is first stopped as by
 * tono_pa_stop(); while that stop returns a text, that text is returned
 * and nothing new is opened, so there is never a second stream. Returns
 * NULL once the new stream runs, otherwise an error text; after a failed
 * start no stream plays. A sound-library configuration that
 * names no default device is an "Audio stream open" failure. `ctx` must
 * be a context of tono_init() (NULL is not allowed and not checked for) and
 * outlive the stream.
 */
char *tono_pa_start(tono_ctx *ctx);

/*
 * Stops the stream once the frames handed to the device have played,
 * closes it and terminates PortAudio. Returns NULL when done, and also
 * when no stream is open (calling it twice is harmless); otherwise an
 * error text.
 *
 * NULL is returned only once the stream is gone: no callback is running
 * or will come, so the context may be scheduled again or destroyed. While
 * a text is returned the stream may still render the context, which must
 * then stay alive.
 *
 * Never hangs: the work runs on a thread of its own, and when the device
 * has not taken the frames left to play within 5 seconds, the call returns
 * "Audio stream stop error: Wait timed out\n" and keeps the stream, the
 * work still under way. A later tono_pa_stop() (or the stop that begins
 * tono_pa_start()) waits again, 5 seconds at most, for that same work and
 * returns its outcome: NULL once it has ended the stream, the text of the
 * stage it is stuck in while it has not, or the text of the stage that
 * failed, after which the next call tries the stop afresh. A stop that
 * fails keeps the stream as well, playing or not.
 */
char *tono_pa_stop(void);

/*
 * Ends the stream at once: discards the frames not yet played
 * (Pa_AbortStream), closes the stream and terminates PortAudio, as when
 * the user interrupts playback. Returns NULL when done or when no stream is
 * open, otherwise an error text. A failed abort does not keep the stream
 * from being closed. Never hangs: keeps to the rule of tono_pa_stop(),
 * waiting 2 seconds at most for the work (its own, or a stop's still under
 * way) and returning the text of the stage it is stuck in meanwhile
 * ("Audio stream abort error: Wait timed out\n", for example).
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
