// The file that -W writes: its format follows the extension of its name,
// and each format has its writer.
#pragma once

#include <cstdint>

#include "output_format.h"
#include "zoverar.h"

namespace player {

// The format of the file `name`, from its extension, in any case: ".wav",
// ".flac", ".ogg", ".opus" or ".mp3". Standard output ("-"), a name without
// an extension and an existing path that is no regular file (a device, a
// FIFO) are WAV. Any other extension is fatal, with a message that lists the
// formats; so is a format that this player was built without. Called before
// the session is loaded, so that nothing is written for a refused name.
OutputFormat outputFormatOf(const char* name);

// The file a run writes: its name ("-" for standard output), whether the
// user chose it (else it is the default, out.wav), and the render threads
// (0: one per usable core).
struct OutputChoice {
    const char* name = "out.wav";
    bool chosen = false;
    unsigned threads = 0;
};

// Writes the context's frames 0 to frames - 1 to the file `output` names,
// in `format`, on the render threads it asks for. Every failure is fatal; a
// stop signal leaves a shorter file of the same format and ends the process
// with the signal's status.
void writeOutputFile(tono_ctx* ctx, int32_t frames, const OutputChoice& output, OutputFormat format);

}  // namespace player
