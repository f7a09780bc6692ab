// Writing the sequence to a WAV file.
#include "wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "file_stream.h"
#include "parallel_render.h"
#include "player_error.h"
#include "render_to_sink.h"
#include "sample_frame.h"
#include "session_time.h"
#include "standard_stream.h"
#include "stop_signal.h"
#include "wav_header.h"

namespace player {

namespace {

static_assert(wavBytesPerFrame == bytesPerFrame, "out.wav holds the frames as the engine renders them");
// The samples go out in chunks that begin at multiples of 256 KiB in the
// file, the first chunk being short by the header's 11 frames' worth of
// bytes: writes that begin off a page boundary take twice as long on some
// file systems.
constexpr ChunkGrid fileChunks{.headerFrames = wavHeaderSize / bytesPerFrame};

// The file as messages name it.
std::string displayName(const char* name) {
    return isStandardStream(name) ? "standard output" : name;
}

}  // namespace

WavWriter::WavWriter(const char* name, bool givesReasons) : name_(displayName(name)), givesReasons_(givesReasons) {
    if (isStandardStream(name)) {
        useBinaryMode(stdout);
        out_ = stdout;
    } else {
        out_ = openUnlessStopped(name, "wb");
        if (out_ == nullptr) cannotCreate(name, givesReasons_ ? errno : 0);
        path_ = name;
    }
    std::error_code ec;
    growingHeader_ = !path_.empty() && std::filesystem::is_regular_file(path_, ec);
    // The blocks are large already; unbuffered, each goes to the file
    // straight from the render buffer, and a failed write leaves nothing
    // behind in a buffer that could reach the file later.
    std::setvbuf(out_, nullptr, _IONBF, 0);
}

WavWriter::~WavWriter() {
    if (out_ != nullptr) std::fclose(out_);
}

void WavWriter::writeHeader(int32_t frames) {
    declaredFrames_ = static_cast<uint32_t>(frames);
    const WavHeader header = wavHeader(growingHeader_ ? 0 : declaredFrames_);
    if (!write(header.data(), wavHeaderSize) && !stopped_) fail();
}

// Written after the frames themselves, in one piece, so that the header
// never claims a frame that is not there.
bool WavWriter::claimFramesWritten(uint32_t frames) {
    if (!growingHeader_) return true;
    const WavHeader header = wavHeader(frames);
    const bool written = rewriteAtStart(out_, header.data(), header.size());
    if (!written && reason_ == 0) reason_ = errno;
    return written;
}

bool WavWriter::write(const void* buf, int32_t len) {
    int reason = 0;
    switch (writeAll(out_, buf, static_cast<std::size_t>(len), &reason)) {
    case WriteEnd::done:
        return true;
    case WriteEnd::stopped:
        stopped_ = true;
        return false;
    case WriteEnd::failed:
        if (reason_ == 0) reason_ = reason;
        return false;
    }
    return false;
}

void WavWriter::fail() {
    endAtWhatWasWritten();
    if (!givesReasons_) error("Write error");
    writeFailed(name_.c_str(), reason_);
}

// The file's length, when it is a regular file whose header is complete:
// only then can it be mended after a failure.
std::optional<uintmax_t> WavWriter::mendableSize() const {
    std::error_code ec;
    if (path_.empty() || !std::filesystem::is_regular_file(path_, ec)) return std::nullopt;
    const uintmax_t size = std::filesystem::file_size(path_, ec);
    if (ec || size < wavHeaderSize) return std::nullopt;
    return size;
}

// Only bytes that already exist are written, so this works on a file system
// that is full.
void WavWriter::endAt(uint32_t frames) {
    // A second Ctrl-C must not leave the file cut back but its header not.
    const StopSignalsHeld held;
    const std::optional<uintmax_t> size = mendableSize();
    if (!size) return;
    const uintmax_t wanted = wavHeaderSize + uintmax_t{frames} * bytesPerFrame;
    if (*size < wanted) return;
    std::error_code ec;
    if (*size > wanted) std::filesystem::resize_file(path_, wanted, ec);
    const WavHeader header = wavHeader(frames);
    // The stream is unbuffered, so nothing of a failed write is still
    // waiting to go out behind the header.
    if (std::fseek(out_, 0, SEEK_SET) == 0) std::fwrite(header.data(), header.size(), 1, out_);
    std::fflush(out_);
}

// After a failed write: the file keeps the whole frames that reached it.
void WavWriter::endAtWhatWasWritten() {
    if (const std::optional<uintmax_t> size = mendableSize())
        endAt(static_cast<uint32_t>(std::min<uintmax_t>(declaredFrames_, (*size - wavHeaderSize) / bytesPerFrame)));
}

// Data that was still on its way can fail to reach the file at the flush or
// at the close. Flushed on its own first: some C runtimes' fclose reports
// success even when its own final flush failed.
void WavWriter::close() {
    std::FILE* file = out_;
    out_ = nullptr;
    const bool flushed = std::fflush(file) == 0;
    int reason = flushed ? 0 : errno;
    const bool closed = std::fclose(file) == 0;
    if (flushed && !closed) reason = errno;
    if (flushed && closed) return;
    if (!givesReasons_) error("Write failed in close");
    closeFailed(name_.c_str(), reason);
}

void writeWavFile(tono_ctx* ctx, int32_t frames, const char* name, unsigned threads, const char* tooLongAdvice,
                  bool givesReasons) {
    if (frames > maxWavFrames)
        error("%s", tooLongForWav(displayName(name), frames, tooLongAdvice).c_str());
    WavWriter file(name, givesReasons);
    file.writeHeader(frames);

    uint32_t claimed = 0;
    bool failed = false;
    FrameSink sink;
    sink.take = [&](const void* bytes, int32_t len) {
        failed = !file.write(bytes, len) ||
                 !file.claimFramesWritten(claimed += static_cast<uint32_t>(len / bytesPerFrame));
        return !failed;
    };
    const int32_t written = renderToSink(ctx, frames, threads, fileChunks, sink);
    if (failed && !file.stopped()) file.fail();

    if (written < frames) file.endAt(static_cast<uint32_t>(written));
    file.close();
    endIfStopped(written, frames);
}

}  // namespace player
