// The schedule as lines against time: what the plot draws, worked out from
// the library's view without drawing anything.
#pragma once

#include <cstdint>
#include <vector>

#include "zoverar.h"

namespace player {

struct CurvePoint {
    double seconds;  // on the real clock of the engine's rate
    double value;
};

// One unbroken line. Consecutive points at the same time make a jump.
using Curve = std::vector<CurvePoint>;

// The lines of one channel: one curve per stretch in which it sounds. A
// silence breaks the frequency curves; the amplitude curve drops to 0 there.
struct ChannelCurves {
    int32_t num;
    std::vector<Curve> beat;       // Hz
    std::vector<Curve> carrier;    // Hz
    std::vector<Curve> amplitude;  // fraction of full scale
};

struct SessionCurves {
    double startSeconds;                  // the view's clock: where the session goes on from
    double endSeconds;                    // the session's end
    std::vector<ChannelCurves> channels;  // in ascending channel number
    Curve sum;                            // the amplitudes of all channels added up
    bool pulses = false;                  // some beat curve is a pulse rate
};

// Each voice holds its settings from the moment it takes over until the next
// voice does, or, when it slides, moves in a straight line to the next one's;
// out of or into a silence only the amplitude moves. A voice scheduled before
// the one ahead of it takes over when that one does. The last voice of a
// channel holds until `endFrames`.
//
// The time from the start to the end is cut into `columns` equal columns,
// and each line keeps in each column only what a picture of that many
// columns can show: where the line enters and leaves it and its lowest and
// highest point in it, and a break between lines only where it reaches
// from one column into another. So the curves' size follows the picture's,
// not the session's, and every extreme stays. With 0 columns every point is
// kept.
SessionCurves sessionCurves(const tono_schedule_view& view, int32_t endFrames, int columns = 0);

}  // namespace player
