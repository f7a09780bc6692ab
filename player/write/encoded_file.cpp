// Writing the sequence to a compressed file: the render hands its chunks, in
// time order, to the encoder thread, which feeds them to the file's encoder
// (encoded_stream.h) on a stdio stream of the player's own.
#include "encoded_file.h"

#include <cerrno>
#include <cstdio>

#include "encoded_stream.h"
#include "encoder_thread.h"
#include "parallel_render.h"
#include "player_error.h"
#include "render_to_sink.h"
#include "stop_signal.h"

namespace player {

bool encodersBuiltIn() { return true; }

void checkEncodedFormat(const char* name, OutputFormat format) {
    if (!encodingAvailable(format))
        error("Can't write %s: this tono-run's libsndfile has no %s encoder", name, encodingName(format));
}

void writeEncodedFile(tono_ctx* ctx, int32_t frames, const char* name, OutputFormat format, unsigned threads) {
    constexpr ChunkGrid chunks{};
    std::FILE* stream = openUnlessStopped(name, "w+b");
    if (stream == nullptr) cannotCreate(name, errno);
    // A second Ctrl-C must not leave the file cut back but its header not.
    EncodedFile file(stream, name, format, chunks.frames, [](const std::function<void()>& mend) {
        const StopSignalsHeld held;
        mend();
    });
    EncoderThread encoder([&file](const int16_t* samples, int32_t n) { return file.encode(samples, n); },
                          chunks.frames);

    FrameSink sink;
    sink.take = [&encoder](const void* bytes, int32_t len) {
        encoder.hand(bytes, len);
        return true;
    };
    sink.failed = [&encoder] { return encoder.failed(); };
    const int32_t handed = renderToSink(ctx, frames, threads, chunks, sink);
    encoder.finish();

    const EncodedOutcome outcome = file.close(encoder.failed());
    if (outcome.end == EncodedOutcome::writeFailed) writeFailed(name, outcome.reason);
    if (outcome.end == EncodedOutcome::closeFailed) closeFailed(name, outcome.reason);
    endIfStopped(handed, frames);
}

}  // namespace player
