// How a vector loop of `Lanes` frames a step covers a run of frames of a
// voice whose frequencies are 32.16 numbers: `render` takes whole stretches
// of `Lanes` frames while the frequencies step linearly (steps_linearly of
// the voice), `scalar` the frames around them. A fraction outside 0..65535
// is brought into range by one frame's step; steps beyond the cap (which
// slides never make) go frame by frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zoverar {

template <int Lanes, class Voice, class Scalar, class Render>
void gen_in_stretches(Voice* v, int32_t count, int32_t* mix, Scalar scalar, Render render) {
    if (count > 0 && !steps_linearly(*v)) {
        scalar(v, 1, mix);
        --count;
        mix += 2;
    }
    const int32_t steps = steps_linearly(*v) ? count / Lanes : 0;
    if (steps > 0) render(v, steps, mix);
    const int32_t rest = count - steps * Lanes;
    if (rest > 0) scalar(v, rest, mix + 2 * static_cast<std::ptrdiff_t>(steps) * Lanes);
}

}  // namespace zoverar
