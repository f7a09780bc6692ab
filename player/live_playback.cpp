// Playing a loaded context live on the default audio output device.
#include "live_playback.h"

#include <chrono>
#include <thread>

#include "out_portaudio.h"
#include "player_error.h"
#include "timing.h"

namespace player {

void playLive(tono_ctx* ctx, int32_t endTime) {
    if (char* text = tono_pa_start(ctx)) error("%s", text);
    // The clock advances on the audio thread; from here until the stop,
    // nothing of the engine is called but tono_now. The comparison wraps
    // with the clock, so an end near the top of the range is still seen.
    while (isEarlier(tono_now(ctx), endTime)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (char* text = tono_pa_stop()) error("%s", text);
}

}  // namespace player
