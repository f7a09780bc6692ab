// The calls of the studio's codec module, codecs.wasm, which the page's
// codec worker drives: one compressed file at a time, fed the session's
// frames in order, its bytes handed out by their place in the file.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The most frames one codec_encode() takes.
#define CODEC_MOST_FRAMES 65536

// The formats, as codec_start() numbers them.
enum { CODEC_FLAC = 1, CODEC_VORBIS = 2, CODEC_OPUS = 3, CODEC_MP3 = 4 };

// Starts a file of format `number` named `name` (for messages). 1 when
// started; 0 with the message in codec_message().
int32_t codec_start(int32_t number, const char* name);

// Where the page puts the next frames, interleaved 16-bit stereo, at most
// CODEC_MOST_FRAMES of them.
int16_t* codec_frames(void);

// Encodes `frames` frames from codec_frames(). 1 when done; 0 on failure.
int32_t codec_encode(int32_t frames);

// Ends the file after the frames encoded: the encoder's last bytes and the
// headers that count them, written back at their places. 1 when whole.
int32_t codec_finish(void);

// The writes made since the last codec_writes_taken(): codec_write_count()
// records of { double position; uint32_t offset; uint32_t length; } at
// codec_writes(), their bytes at codec_write_bytes() + offset. A later write
// may go back over an earlier one (a header mended at the end).
int32_t codec_write_count(void);
const void* codec_writes(void);
const unsigned char* codec_write_bytes(void);
void codec_writes_taken(void);

// The message of the last refusal or failure.
const char* codec_message(void);

#ifdef __cplusplus
}
#endif
