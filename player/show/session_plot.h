// "--plot FILE": the loaded schedule drawn as a picture.
#pragma once

#include <cstdint>

#include "zoverar.h"

namespace player {

// Refuses, before anything is loaded, a plot that cannot be made: a FILE
// whose name does not end in .png, .svg or .pdf, or any plot at all from a
// player built without its drawing library. Fatal.
void checkPlotFile(const char* fileName);

// Draws the session into `fileName`, in the format its extension names: beat,
// carrier and amplitude against time, one line per channel, the amplitudes'
// sum and full scale in the amplitude panel. `title` heads the picture.
// Every failure to write is fatal.
void plotSession(const tono_schedule_view& view, int32_t endFrames, const char* title, const char* fileName);

}  // namespace player
