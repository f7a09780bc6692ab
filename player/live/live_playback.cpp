// Playing a loaded context live on the default audio output device.
#include "live_playback.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "out_portaudio.h"
#include "player_error.h"
#include "progress_line.h"
#include "session_time.h"
#include "stop_signal.h"

namespace player {

namespace {

constexpr auto pollPeriod = std::chrono::milliseconds(100);

// Looks at an unmoving clock after which the stream counts as dead: a device
// that fails while it plays stops PortAudio's audio thread, and the clock
// with it. Every device takes its next buffer well within this time.
constexpr int stalledLooks = 50;

// How far the engine's clock may trail the wall clock before the user is
// told that playback falls behind. The device's buffer and the stream's
// start take well under this; a render too slow for real time gets there
// within a second or two and stays behind, the sound breaking up.
constexpr auto behindBound = std::chrono::seconds(1);

// Watches the engine's clock against the wall clock from the stream's start,
// and prints one warning when the sound falls behind real time while it
// plays on. A clock that stands still is a device that stopped taking
// sound, not a slow render: the stall check tells of that.
class BehindWatch {
public:
    explicit BehindWatch(int32_t startFrame)
        : startFrame_(startFrame), lastFrame_(startFrame), start_(std::chrono::steady_clock::now()) {}

    void look(int32_t now) {
        const bool moved = now != lastFrame_;
        lastFrame_ = now;
        if (warned_ || !moved) return;
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start_;
        const double played = framesFrom(startFrame_, now) / double{framesPerSecond};
        if (wall.count() - played <= std::chrono::duration<double>(behindBound).count()) return;
        warned_ = true;
        // warn() clears the progress line first.
        warn("Warning: playback falls behind real time (%.1f s of sound in %.1f s): this machine renders "
             "the session too slowly, and the sound breaks up",
             played, wall.count());
    }

private:
    int32_t startFrame_;
    int32_t lastFrame_;  // the clock at the previous look
    std::chrono::steady_clock::time_point start_;
    bool warned_ = false;
};

// Ctrl-C or a termination request: the sound stops at once, without playing
// out what the device still holds; the progress line is cleared and the
// process ends with the signal's status, whatever the abort reports.
[[noreturn]] void stopForSignal(int signal, ProgressLine& progress) {
    std::free(tono_pa_abort());
    progress.clear();
    exitForSignal(signal);
}

// A stop that came while the stream opened or closed ends the run as the
// stop, whatever the call returned: its text would be no news to the user.
void endIfStopped(char* text) {
    const int signal = stopSignal();
    if (signal == 0) return;
    std::free(text);
    std::free(tono_pa_abort());
    exitForSignal(signal);
}

// The stream opens with the stop signals deferred: one that cut short the
// sound server's waits would fail the opening ("Unanticipated host error"),
// with the sound libraries' own lines on stderr, rather than stop it. The
// stop is taken once the call returns.
char* startStream(tono_ctx* ctx) {
    const StopSignalsDeferred deferred;
    return tono_pa_start(ctx);
}

}  // namespace

void playLive(tono_ctx* ctx, int32_t endTime) {
    if (char* text = startStream(ctx)) {
        endIfStopped(text);
        error("%s", text);
    }
    // The clock advances on the audio thread; from here until the stop,
    // nothing of the engine is called but tono_now. The comparison wraps
    // with the clock, so an end near the top of the range is still seen.
    int32_t last = tono_now(ctx);
    int unmoved = 0;
    ProgressLine progress(endTime);
    BehindWatch behind(last);
    for (int32_t now = last; isEarlier(now, endTime); now = tono_now(ctx)) {
        if (const int signal = stopSignal()) stopForSignal(signal, progress);
        behind.look(now);
        progress.show(now);
        if (now != last) {
            last = now;
            unmoved = 0;
        } else if (++unmoved > stalledLooks) {
            // The device may hold the audio thread for good, and its host
            // may not survive PortAudio's termination: the stream is given
            // up within a bound, and the stall is what the user needs to
            // hear of.
            std::free(tono_pa_abandon());
            error("Audio stream stalled: nothing played for %d seconds", stalledLooks / 10);
        }
        std::this_thread::sleep_for(pollPeriod);
    }
    progress.clear();
    if (char* text = tono_pa_stop()) {
        endIfStopped(text);
        error("%s", text);
    }
}

}  // namespace player
