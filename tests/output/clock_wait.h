// Following a stream by the context's clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

#include "zoverar.h"

namespace out_portaudio_test {

// Waits until the context's clock has reached `frames`, looking every
// millisecond, and gives up after a minute's worth of looks: a stream that
// renders nothing must not hang the test. Whether the clock got there.
inline bool waitForClock(tono_ctx* ctx, int32_t frames) {
    for (int looks = 0; looks < 60000; ++looks) {
        if (tono_now(ctx) >= frames) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return tono_now(ctx) >= frames;
}

}  // namespace out_portaudio_test
