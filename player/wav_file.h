// Writing the sequence to "out.wav": 16-bit stereo PCM at 44100 frames per
// second behind a 44-byte RIFF/WAVE header.
#pragma once

#include <cstdint>

#include "zoverar.h"

namespace player {

// The most frames a WAV header can describe: its RIFF size, 36 + 4 x frames,
// must fit in 32 bits unsigned.
inline constexpr int32_t maxWavFrames = static_cast<int32_t>((0xFFFFFFFFu - 36u) / 4u);

// Writes `len` bytes to the output file as one item; a short write is fatal
// ("Write error").
void writeOut(const void* buf, int32_t len);

// Writes the 44-byte header for `frames` frames, every number little-endian.
void writeWavHeader(int32_t frames);

// Creates "out.wav" in the current directory and renders the context's
// frames 0 to frames - 1 into it, front to back, rendered by `threads`
// threads (0: every core) into a fixed set of buffers and written in time
// order. A length the header cannot describe is refused before the file is
// touched. Every failure is fatal.
void writeWavFile(tono_ctx* ctx, int32_t frames, unsigned threads = 0);

}  // namespace player
