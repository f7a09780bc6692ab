/*
 * out_portaudio: plays a zoverar context live on the default audio output
 * device through PortAudio. At most one stream per process.
 *
 * Error texts are malloc'ed, end with a line feed, and belong to the caller,
 * who releases them with free(). Both calls are for one thread at a time.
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
 * Opens and starts a stream on the default output device at the context's
 * rate; its callback renders the context with tono_gen(), so the context's
 * clock follows the sound. A stream already playing is stopped first.
 * Returns NULL once the stream runs, otherwise an error text. While it runs,
 * call nothing of the engine on this context but tono_now().
 */
char *tono_pa_start(tono_ctx *ctx);

/*
 * Stops and closes the stream, then terminates PortAudio. Returns NULL when
 * done or when no stream is open, otherwise an error text. Once it has
 * returned NULL the context is no longer rendered and may be destroyed.
 */
char *tono_pa_stop(void);

#ifdef __cplusplus
}
#endif

#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility pop
#endif

#endif /* OUT_PORTAUDIO_H */
