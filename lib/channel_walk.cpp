// Seeking a voice of any type over a stretch of a channel walk.
#include "channel_walk.h"

#include <algorithm>
#include <array>

namespace zoverar {

void seek_voice(voice* v, uint32_t frames) {
    if (v->type->seek != nullptr) {
        v->type->seek(v, frames);
        return;
    }
    // A type without a closed form: render it and throw the sound away.
    std::array<int32_t, 2 * 256> scratch;
    while (frames > 0) {
        const uint32_t n = std::min<uint32_t>(frames, scratch.size() / 2);
        v->type->gen(v, static_cast<int32_t>(n), scratch.data());
        frames -= n;
    }
}

}  // namespace zoverar
