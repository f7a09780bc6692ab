/*
 * out_portaudio: plays a zoverar context live on the default audio output
 * device through PortAudio. At most one stream per process.
 *
 * Error texts are malloc'ed, end with a line feed, and belong to the caller,
 * who releases them with free(). The calls are for one thread at a time.
 */
#ifndef OUT_PORTAUDIO_H
#define OUT_PORTAUDIO_H

#include "zoverar.h"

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
 * A stream that is not running counts as stopped. If the device does not
 * take the buffers left to play within 5 seconds, it gives the stream up as
 * tono_pa_abort() does after its bound, with a text of the same form.
 */
char *tono_pa_stop(void);

/*
 * Ends the stream at once: discards the buffers not yet played
 * (Pa_AbortStream), closes the stream and terminates PortAudio. Returns NULL
 * when done or when no stream is open, otherwise an error text.
 *
 * Never hangs: the work runs on a thread of its own, and if it has not
 * finished within 2 seconds the call returns the text of the stage it is
 * stuck in, "... error: " and PortAudio's text for a timed-out wait. The
 * module then gives the stream up; the context may still be rendered by it
 * and must not be destroyed, and a later tono_pa_start() first waits (as
 * long again) for the stuck work to end. Meant for a process about to end.
 */
char *tono_pa_abort(void);

/*
 * For a stream whose device has stopped taking sound: aborts and closes it
 * like tono_pa_abort(), within the same bound, but leaves PortAudio
 * initialized, because a host API whose device or sound server has died may
 * fail in its termination and end the process. Meant for a process about to
 * end; the same return values as tono_pa_abort().
 */
char *tono_pa_abandon(void);

#ifdef __cplusplus
}
#endif

#endif /* OUT_PORTAUDIO_H */
