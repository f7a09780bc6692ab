// Writing the sequence to a compressed file: FLAC, Ogg Vorbis, Ogg Opus or
// MP3, encoded on a thread of its own while the render goes on.
#pragma once

#include <cstdint>

#include "output_format.h"
#include "zoverar.h"

namespace player {

// Whether this player writes the compressed formats at all.
bool encodersBuiltIn();

// Refuses, before anything is loaded or written, a compressed `format` that
// this player cannot write: a player built without its encoders, or an
// encoding library without that format. Fatal, naming the file `name`.
void checkEncodedFormat(const char* name, OutputFormat format);

// Creates the file `name` and renders the context's frames 0 to frames - 1
// into it, on `threads` render threads (0: one per core it may run on),
// encoded in `format` as the frames come: any length the engine's clock
// counts. Every failure is fatal, with the messages of a WAV file that -o
// names ("Can't create NAME: REASON", "Write error on NAME: REASON", "Write
// failed in close of NAME: REASON"); after a failed write the file is cut
// back to its last whole frame or page, and reads as the session's start.
// A stop signal ends the render between chunks: the file is
// then ended properly after the frames rendered so far, and the process ends
// with the signal's status. Shows a progress line on a terminal when the job
// takes longer than a second.
void writeEncodedFile(tono_ctx* ctx, int32_t frames, const char* name, OutputFormat format, unsigned threads);

}  // namespace player
