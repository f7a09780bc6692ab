// The reference against which seeking is tested: a voice rendered frame by
// frame through its type's loop, in pieces of a mix buffer, the sound
// thrown away.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "voice_types.h"

namespace zoverar::testing {

inline void render_away(voice* v, uint32_t frames, void (*gen)(voice*, int32_t, int32_t*)) {
    static std::vector<int32_t> scratch(2 * 4096);
    for (uint32_t n; frames > 0; frames -= n) {
        n = std::min<uint32_t>(frames, 4096);
        gen(v, static_cast<int32_t>(n), scratch.data());
    }
}

}  // namespace zoverar::testing
