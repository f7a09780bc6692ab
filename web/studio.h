/*
 * The browser studio's engine: one session at a time, loaded from its bytes
 * as the player loads a session file, and rendered to exactly the frames of
 * the player's out.wav. Built into a WebAssembly module of its own, which
 * the page's JavaScript (engine.js) drives through these calls alone.
 *
 * Texts go in and out through the module's memory: the caller writes the
 * session's bytes (or a title) into the room studio_bytes() gives, then
 * calls studio_load() or studio_picture(), which answer with a JSON text
 * of studio_text_size() bytes (UTF-8, no terminating zero counted), valid
 * until the next call that answers with a text.
 *
 * The dither that makes the 16-bit samples is one state for the whole
 * module, as for a process: it starts where the player's does only in a
 * fresh instance of the module. A render that must give the player's bytes
 * therefore uses a fresh instance, which loads the session and renders (or
 * skips) from its frame 0.
 */
#ifndef STUDIO_H
#define STUDIO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The most frames one studio_render() call renders. */
#define STUDIO_MOST_FRAMES 65536

/*
 * Room for `size` bytes that the next studio_load() or studio_picture()
 * reads, kept until the next call of studio_bytes(). Never NULL (lack of
 * memory is fatal).
 */
unsigned char *studio_bytes(int32_t size);

/*
 * Loads the first `size` bytes of the room as a session (UTF-8 with or
 * without its mark, or UTF-16 with its mark; any line ends), into a fresh
 * engine context at 44,100 Hz that replaces the one loaded before, with
 * the player's checks, and answers with the report:
 *
 *   { "ok": bool, "refusal": null | { "message", "line", "text" },
 *     "warnings": [ { "text", "line" } ], "frames", "lengthText", "peak",
 *     "wavRefusal": null | text, "askedRecording": null | name,
 *     "recordings": [ name ] }
 *
 * The refusal's message is the text the player prints for it on standard
 * error when it echoes the session, less the line feed that printing adds;
 * the warnings are the player's, in its order. The frames run to 200 file
 * milliseconds after the latest event, as the player's -W writes them; a
 * refused session has none to render (0), and the context holds its lines
 * up to the refused one, for the picture. The recordings the session names
 * are those given with studio_recording() before the load; one that was not
 * given is refused with the player's message for a file that is not there,
 * and named in "askedRecording". "recordings" lists those named up to the
 * end of the load, each once.
 */
const char *studio_load(int32_t size);

/*
 * Gives the instance the recording named by the first `nameSize` bytes of
 * the room (as the session writes its name, UTF-8): `frames` frames of
 * `channels` (1 or 2) interleaved 16-bit samples at 44,100 Hz, which the
 * caller writes into the room returned before the next call. Kept for every
 * later studio_load() of this instance. Never NULL.
 */
int16_t *studio_recording(int32_t nameSize, int32_t channels, int32_t frames);

/*
 * The recording named by the first `nameSize` of the room's `size` bytes
 * cannot be played: the rest of them is the player's message, up to the
 * event line, which a load naming it refuses the line with.
 */
void studio_recording_refusal(int32_t nameSize, int32_t size);

/*
 * The picture of the loaded session, as the player's plot draws it, with
 * the first `size` bytes of the room (UTF-8) as its title: a JSON display
 * list on a 1200 x 800 canvas.
 */
const char *studio_picture(int32_t size);

/*
 * The first `size` bytes of the room as the player reads a session's text,
 * in UTF-8: after a UTF-8 byte-order mark, or transcoded from UTF-16 with
 * its mark, every line end (line feed, carriage return and line feed, or
 * carriage return alone) a line feed.
 */
const char *studio_text(int32_t size);

/*
 * The values the engine plays for the first `size` bytes of the room taken
 * as an event line's spec (a leading '~' allowed), for placing the event on
 * the picture's value panels:
 *
 *   { "kind": "tone" | "pulse" | "noise" | "silence", "carrier", "beat",
 *     "rate", "amplitude" } or { "kind": "recording" }
 *
 * in hertz and in percent of full scale, each held to the engine's limits
 * as it plays it (0 for a value the kind has not); null for a text that the
 * engine refuses. The loaded session is left as it is.
 */
const char *studio_spec_values(int32_t size);

/* The clock text the player prints for `frames` frames: "h:mm:ss.mmm". */
const char *studio_clock_text(int32_t frames);

/* The engine's facts the page works by, as JSON: { "rate" (frames a
 * second), "mostFrames" (of one studio_render()), "framesPerMillisecond"
 * (of an event line's time), "wavHeaderBytes" }. */
const char *studio_facts(void);

/* The length in bytes of the text that the last call answering with a
 * text answered with. */
int32_t studio_text_size(void);

/*
 * Renders the loaded session's next `frames` frames (at most
 * STUDIO_MOST_FRAMES; fewer than 1 renders none) and returns them: per
 * frame the left then the right sample, in the module's (little-endian)
 * byte order, valid until the next call of studio_render(). Without a
 * loaded session the frames are silence. Allocates nothing.
 */
const int16_t *studio_render(int32_t frames);

/* Moves the loaded session, and the dither, on by `frames` frames, exactly
 * as rendering them would, in a time that grows with the events passed,
 * not with the frames. */
void studio_skip(int32_t frames);

/* The 44 bytes of the WAV header that the player's -W writes before a
 * session of `frames` frames, valid until the next call. */
const unsigned char *studio_wav_header(int32_t frames);

#ifdef __cplusplus
}
#endif

#endif /* STUDIO_H */
