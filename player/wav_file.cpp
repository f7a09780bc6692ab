// Writing the sequence to a WAV file.
#include "wav_file.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "arguments.h"
#include "parallel_render.h"
#include "player_error.h"
#include "progress_line.h"
#include "stop_signal.h"

namespace player {

namespace {

// The player's one output file, open only while the samples are written.
std::FILE* out = nullptr;
// Its path, for mending it after a failed write; empty for standard output,
// which is left as it is.
std::filesystem::path outPath;
// The length that its header gives.
uint32_t declaredFrames = 0;

constexpr int channels = 2;
constexpr int bytesPerSample = 2;
constexpr int bytesPerFrame = channels * bytesPerSample;
constexpr uint32_t wavRate = 44100;  // what the header says, always
constexpr int headerSize = 44;
// The samples go out in chunks that begin at multiples of 256 KiB in the
// file, the first chunk being short by the header's 11 frames' worth of
// bytes: writes that begin off a page boundary take twice as long on some
// file systems.
constexpr ChunkGrid fileChunks{.lead = headerSize / bytesPerFrame};

using Header = std::array<unsigned char, headerSize>;

unsigned char* putText(unsigned char* p, const char (&text)[5]) {
    std::memcpy(p, text, 4);
    return p + 4;
}

unsigned char* putLe16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
    return p + 2;
}

unsigned char* putLe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    return p + 4;
}

Header wavHeader(uint32_t frames) {
    const uint32_t dataSize = frames * bytesPerFrame;
    Header header{};
    unsigned char* p = header.data();
    p = putText(p, "RIFF");
    p = putLe32(p, 36 + dataSize);
    p = putText(p, "WAVE");
    p = putText(p, "fmt ");
    p = putLe32(p, 16);  // fmt chunk size
    p = putLe16(p, 1);   // PCM
    p = putLe16(p, channels);
    p = putLe32(p, wavRate);
    p = putLe32(p, wavRate * bytesPerFrame);
    p = putLe16(p, bytesPerFrame);
    p = putLe16(p, 8 * bytesPerSample);
    p = putText(p, "data");
    putLe32(p, dataSize);
    return header;
}

// The output file's length, when it is a regular file whose header is
// complete: only then can it be mended after a failure.
std::optional<uintmax_t> mendableSize() {
    std::error_code ec;
    if (outPath.empty() || !std::filesystem::is_regular_file(outPath, ec)) return std::nullopt;
    const uintmax_t size = std::filesystem::file_size(outPath, ec);
    if (ec || size < headerSize) return std::nullopt;
    return size;
}

// Makes the file end after its header and `frames` frames (no more than it
// holds), and its header say so. Only bytes that already exist are written,
// so this works on a file system that is full. Standard output, a file that
// is not a regular one and a file whose header is incomplete stay as they are.
void endFileAt(uint32_t frames) {
    const std::optional<uintmax_t> size = mendableSize();
    if (!size) return;
    const uintmax_t wanted = headerSize + uintmax_t{frames} * bytesPerFrame;
    if (*size < wanted) return;
    std::error_code ec;
    if (*size > wanted) std::filesystem::resize_file(outPath, wanted, ec);
    const Header header = wavHeader(frames);
    // The stream is unbuffered, so nothing of a failed write is still
    // waiting to go out behind the header.
    if (std::fseek(out, 0, SEEK_SET) == 0) std::fwrite(header.data(), header.size(), 1, out);
    std::fflush(out);
}

// After a failed write: the file keeps the whole frames that reached it.
void endFileAtWhatWasWritten() {
    if (const std::optional<uintmax_t> size = mendableSize())
        endFileAt(static_cast<uint32_t>(std::min<uintmax_t>(declaredFrames, (*size - headerSize) / bytesPerFrame)));
}

// The file as messages name it.
std::string displayName(const char* name) {
    return isStandardStream(name) ? "standard output" : name;
}

void openOutput(const char* name) {
    if (isStandardStream(name)) {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        out = stdout;
        outPath.clear();
    } else {
        out = std::fopen(name, "wb");
        if (out == nullptr) error("Can't create %s", name);
        outPath = name;
    }
    // The blocks are large already; unbuffered, each goes to the file
    // straight from the render buffer, and a failed write leaves nothing
    // behind in a buffer that could reach the file later.
    std::setvbuf(out, nullptr, _IONBF, 0);
}

// Data that was still on its way can fail to reach the file at the flush or
// at the close. Flushed on its own first: some C runtimes' fclose reports
// success even when its own final flush failed.
void closeOutput() {
    std::FILE* file = out;
    out = nullptr;
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed) error("Write failed in close");
}

bool writeBlock(const void* buf, int32_t len) {
    return std::fwrite(buf, static_cast<std::size_t>(len), 1, out) == 1;
}

[[noreturn]] void failWrite() {
    endFileAtWhatWasWritten();
    error("Write error");
}

}  // namespace

void writeOut(const void* buf, int32_t len) {
    if (!writeBlock(buf, len)) failWrite();
}

void writeWavHeader(int32_t frames) {
    declaredFrames = static_cast<uint32_t>(frames);
    const Header header = wavHeader(declaredFrames);
    writeOut(header.data(), headerSize);
}

void writeWavFile(tono_ctx* ctx, int32_t frames, const char* name, unsigned threads, const char* tooLongAdvice) {
    if (frames > maxWavFrames)
        error("Sequence too long for %s: %d frames, at most %d%s", displayName(name).c_str(), frames, maxWavFrames,
              tooLongAdvice);
    openOutput(name);
    writeWavHeader(frames);

    ProgressLine progress(frames, std::chrono::seconds(1));
    int32_t written = 0;
    bool failed = false;
    const auto write = [&](const void* bytes, int32_t len) {
        if (!writeBlock(bytes, len)) {
            failed = true;
            return;
        }
        written += len / bytesPerFrame;
        progress.show(written);
    };
    // A failed write ends the render as a stop does, so that the render
    // threads are joined before the failure ends the process.
    const auto stop = [&] { return failed || stopSignal() != 0; };
    renderInOrder(ctx, frames, threads, fileChunks, write, stop);
    if (failed) failWrite();
    progress.clear();

    if (written < frames) {
        endFileAt(static_cast<uint32_t>(written));
        closeOutput();
        exitForSignal(stopSignal());
    }
    closeOutput();
}

}  // namespace player
