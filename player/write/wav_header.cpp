// The 44-byte RIFF/WAVE header of out.wav.
#include "wav_header.h"

#include <cstdio>
#include <cstring>

namespace player {

namespace {

// The array reference to five chars accepts just a four-letter literal with its terminator, so a
// tag of another length does not compile; the terminator is not copied. Like the two below, it
// returns the position after its bytes, which lets wavHeader() chain the fields.
unsigned char* putText(unsigned char* p, const char (&text)[5]) {
    std::memcpy(p, text, 4);
    return p + 4;
}

unsigned char* putLe16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
    return p + 2;
}

// Shifting instead of copying memory keeps the order the same on any host: 176400 (0x0002B110)
// goes out as 10 B1 02 00.
unsigned char* putLe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    return p + 4;
}

}  // namespace

WavHeader wavHeader(uint32_t frames) {
    const uint32_t dataSize = frames * wavBytesPerFrame;
    WavHeader header{};
    unsigned char* p = header.data();
    p = putText(p, "RIFF");
    // The RIFF size leaves out its own 8 leading bytes, hence 44 - 8 = 36: 44100 frames give
    // 176400 data bytes and 176436 here. Beyond maxWavFrames this sum would wrap.
    p = putLe32(p, 36 + dataSize);
    p = putText(p, "WAVE");
    p = putText(p, "fmt ");
    p = putLe32(p, 16);  // fmt chunk size
    p = putLe16(p, 1);   // PCM
    p = putLe16(p, wavChannels);
    p = putLe32(p, wavRate);
    p = putLe32(p, wavRate * wavBytesPerFrame);
    p = putLe16(p, wavBytesPerFrame);
    p = putLe16(p, 8 * wavBytesPerSample);
    p = putText(p, "data");
    putLe32(p, dataSize);
    return header;
}

std::string tooLongForWav(const std::string& displayName, int32_t frames, const std::string& advice) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, ": %d frames, at most %d", frames, maxWavFrames);
    return "Sequence too long for " + displayName + numbers + advice;
}

}  // namespace player
