// Writing the sequence to a WAV file ("out.wav" unless another is named):
// 16-bit stereo PCM at 44100 frames per second behind a 44-byte RIFF/WAVE
// header.
#pragma once

#include <cstdint>

#include "zoverar.h"

namespace player {

// The most frames a WAV header can describe: its RIFF size, 36 + 4 x frames,
// must fit in 32 bits unsigned.
inline constexpr int32_t maxWavFrames = static_cast<int32_t>((0xFFFFFFFFu - 36u) / 4u);

// Writes `len` bytes to the output file as one item; a short write is fatal
// ("Write error"), after the file has been cut back to the whole frames it
// holds and its header made to say so.
void writeOut(const void* buf, int32_t len);

// Writes the 44-byte header for `frames` frames, every number little-endian.
void writeWavHeader(int32_t frames);

// Creates the file `name` ("-" for standard output) and renders the
// context's frames 0 to frames - 1 into it, front to back, rendered by
// `threads` threads (0: every core) into a fixed set of buffers and written
// in time order. A length the header cannot describe is refused before the
// file is touched, its message ending in `tooLongAdvice`. Every failure is
// fatal. A stop signal (stop_signal.h)
// ends the render between blocks: the file then holds the frames written so
// far, its header says so, and the process ends with the signal's status.
// Shows a progress line on a terminal when the render takes longer than a
// second.
void writeWavFile(tono_ctx* ctx, int32_t frames, const char* name = "out.wav", unsigned threads = 0,
                  const char* tooLongAdvice = "");

}  // namespace player
