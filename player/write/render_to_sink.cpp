// The one loop that renders a session into a file.
#include "render_to_sink.h"

#include <chrono>
#include <cstring>

#include "player_error.h"
#include "progress_line.h"
#include "sample_frame.h"
#include "stop_signal.h"

namespace player {

int32_t renderToSink(tono_ctx* ctx, int32_t frames, unsigned threads, ChunkGrid chunks, const FrameSink& sink) {
    ProgressLine progress(frames, std::chrono::seconds(1));
    int32_t taken = 0;
    bool failed = false;
    const auto write = [&](const void* bytes, int32_t length) {
        if (!sink.take(bytes, length)) {
            failed = true;
            return;
        }
        taken += length / bytesPerFrame;
        progress.show(taken);
    };
    // A failure ends the render as a stop does, so that the render threads
    // are joined before the failure ends the process.
    const auto stop = [&] { return failed || stopSignal() != 0 || sink.failed(); };
    renderInOrder(ctx, frames, threads, chunks, write, stop);
    return taken;
}

void endIfStopped(int32_t taken, int32_t frames) {
    if (taken < frames) exitForSignal(stopSignal());
}

void cannotCreate(const char* name, int reason) {
    if (reason == 0) error("Can't create %s", name);
    error("Can't create %s: %s", name, std::strerror(reason));
}

void writeFailed(const char* name, int reason) {
    if (reason == 0) error("Write error on %s", name);
    error("Write error on %s: %s", name, std::strerror(reason));
}

void closeFailed(const char* name, int reason) {
    if (reason == 0) error("Write failed in close of %s", name);
    error("Write failed in close of %s: %s", name, std::strerror(reason));
}

}  // namespace player
