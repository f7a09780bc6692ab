// One FLAC file made of pieces encoded apart, in as many Workers as the
// machine has cores. A FLAC frame depends on its own samples alone, so a
// piece that starts on a frame boundary, encoded by the player's own writer
// (encoded_stream.h) as a file of its own, holds the very frames that the
// whole file holds there, but for their numbers. Each piece is ended here
// with its frames renumbered for their place in the whole file (their
// checksums made anew); the pieces' frames, joined in order after the first
// piece's metadata, are then the whole file once its STREAMINFO counts them
// all and carries the signature of all their samples, which the joiner
// works out as the pieces come in order.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- A piece, in a Worker of its own ----

// Starts the piece's file, named `name` for messages. 1 when started; 0
// with the message in flac_piece_message().
int32_t flac_piece_start(const char* name);

// Where the page puts the piece's next frames, interleaved 16-bit stereo, at
// most CODEC_MOST_FRAMES of them.
int16_t* flac_piece_frames(void);

// Encodes `frames` frames from flac_piece_frames(). 1 when done; 0 with
// the message in flac_piece_message().
int32_t flac_piece_encode(int32_t frames);

// Ends the piece, whose first frame is frame `first` of the whole session
// (a whole number of the encoder's blocks), and renumbers its frames so.
// 1 when done; 0 with the message in flac_piece_message().
int32_t flac_piece_finish(double first);

// The message of the piece's last refusal or failure.
const char* flac_piece_message(void);

// The piece's file up to its first frame ("fLaC" and the metadata blocks),
// and its frames, renumbered; valid until the next flac_piece_start().
const unsigned char* flac_piece_head(void);
int32_t flac_piece_head_size(void);
const unsigned char* flac_piece_body(void);
int32_t flac_piece_body_size(void);

// The sizes in bytes of the piece's smallest and largest frames (0 for a
// piece without frames).
int32_t flac_piece_smallest_frame(void);
int32_t flac_piece_largest_frame(void);

// ---- The joiner: the signature of all the samples, and the STREAMINFO ----

// Starts the signature of a new file.
void flac_join_start(void);

// Where the joiner takes the next frames, as flac_piece_frames().
int16_t* flac_join_frames(void);

// Adds the next `frames` frames from flac_join_frames() to the signature.
void flac_join_add(int32_t frames);

// Makes the STREAMINFO of the first piece's head (`size` bytes at `head`)
// that of the whole file: `frames` frames in all, frames of `smallest` to
// `largest` bytes, and the signature of the frames added. 1 when done; 0
// when `head` holds no STREAMINFO.
int32_t flac_join_head(unsigned char* head, int32_t size, double frames, int32_t smallest, int32_t largest);

#ifdef __cplusplus
}
#endif
