// Writing the sequence to "out.wav".
#include "wav_file.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "parallel_render.h"
#include "player_error.h"

namespace player {

namespace {

// The player's one output file, open only while the samples are written.
std::FILE* out = nullptr;

constexpr int channels = 2;
constexpr int bytesPerSample = 2;
constexpr int bytesPerFrame = channels * bytesPerSample;
constexpr uint32_t wavRate = 44100;  // what the header says, always
constexpr int headerSize = 44;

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

}  // namespace

void writeOut(const void* buf, int32_t len) {
    if (std::fwrite(buf, static_cast<std::size_t>(len), 1, out) != 1) error("Write error");
}

void writeWavHeader(int32_t frames) {
    const uint32_t dataSize = static_cast<uint32_t>(frames) * bytesPerFrame;
    std::array<unsigned char, headerSize> header{};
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
    writeOut(header.data(), headerSize);
}

void writeWavFile(tono_ctx* ctx, int32_t frames, unsigned threads) {
    if (frames > maxWavFrames)
        error("Sequence too long for out.wav: %d frames, at most %d", frames, maxWavFrames);
    out = std::fopen("out.wav", "wb");
    if (out == nullptr) error("Can't create out.wav");
    writeWavHeader(frames);

    renderInOrder(
        ctx, frames, threads, [](const void* bytes, int32_t len) { writeOut(bytes, len); }, [] { return false; });

    std::FILE* file = out;
    out = nullptr;
    // Flushed on its own first: some C runtimes' fclose reports success even
    // when its own final flush failed.
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed) error("Write failed in close");
}

}  // namespace player
