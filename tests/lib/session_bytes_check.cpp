// Renders an event file through the library's public calls alone, as the
// player's -W writes it (a 44-byte WAV header, then 16-bit stereo frames at
// 44100 frames a second up to 200 file milliseconds after the latest event),
// and compares the bytes with a WAV file that the player of this machine
// wrote for it: a build of the library for another target must give the
// very same bytes.
//
//   session_bytes_check SESSION EXPECTED_WAV
//
// The event lines are read the plain way, "<channel> <milliseconds> <spec>"
// with '#' comments: enough for well-formed sessions such as the examples;
// the player's own loader, with its messages and checks, is not repeated.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zoverar.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFramesPerMillisecond = 44;
constexpr int32_t kEndMargin = 200 * kFramesPerMillisecond;
constexpr int32_t kBlock = 4096;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

// Schedules every event of the file and returns the frames the session lasts.
int32_t load(tono_ctx* ctx, const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(std::string("Can't open ") + path);
    std::string line;
    int32_t latest = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        int32_t channel = 0, milliseconds = 0;
        std::string spec;
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (!(fields >> channel >> milliseconds >> spec)) fail(std::string(path) + ":" + std::to_string(number) + ": not an event line");
        const int32_t time = milliseconds * kFramesPerMillisecond;
        const bool slide = spec[0] == '~';
        if (char* refused = tono_set(ctx, channel, time, slide ? 1 : 0, spec.c_str() + (slide ? 1 : 0))) {
            const std::string message = refused;
            std::free(refused);
            fail(std::string(path) + ":" + std::to_string(number) + ": " + message);
        }
        latest = std::max(latest, time);
    }
    return latest + kEndMargin;
}

void put_le(unsigned char* p, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::array<unsigned char, 44> wav_header(uint32_t frames) {
    std::array<unsigned char, 44> h{};
    const uint32_t data = frames * 4;
    std::copy_n("RIFF", 4, h.begin());
    put_le(&h[4], 36 + data, 4);
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    put_le(&h[16], 16, 4);
    put_le(&h[20], 1, 2);  // PCM
    put_le(&h[22], 2, 2);  // stereo
    put_le(&h[24], kRate, 4);
    put_le(&h[28], kRate * 4, 4);
    put_le(&h[32], 4, 2);
    put_le(&h[34], 16, 2);
    std::copy_n("data", 4, h.begin() + 36);
    put_le(&h[40], data, 4);
    return h;
}

// Compares `size` rendered bytes at `offset` of the file with what it holds.
void compare(std::ifstream& expected, const unsigned char* got, std::size_t size, long long offset, const char* name) {
    std::vector<char> want(size);
    expected.read(want.data(), static_cast<std::streamsize>(size));
    const auto read = static_cast<std::size_t>(expected.gcount());
    for (std::size_t i = 0; i < size; ++i) {
        if (i >= read) fail(std::string(name) + ": ends at byte " + std::to_string(offset + static_cast<long long>(i)) + ", before the rendered session does");
        const auto byte = static_cast<unsigned char>(want[i]);
        if (byte != got[i]) {
            const long long at = offset + static_cast<long long>(i);
            fail(std::string(name) + ": byte " + std::to_string(at) + (at >= 44 ? " (frame " + std::to_string((at - 44) / 4) + ")" : " (header)") +
                 " is " + std::to_string(byte) + ", rendered " + std::to_string(got[i]));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: session_bytes_check SESSION EXPECTED_WAV");
    tono_ctx* ctx = tono_init(kRate);
    const int32_t frames = load(ctx, argv[1]);
    std::ifstream expected(argv[2], std::ios::binary);
    if (!expected) fail(std::string("Can't open ") + argv[2]);

    const auto header = wav_header(static_cast<uint32_t>(frames));
    compare(expected, header.data(), header.size(), 0, argv[2]);
    std::vector<int16_t> block(2 * kBlock);
    std::vector<unsigned char> bytes(4 * kBlock);
    long long offset = 44;
    for (int32_t done = 0; done < frames;) {
        const int32_t count = std::min(kBlock, frames - done);
        tono_gen(ctx, block.data(), count);
        for (int32_t i = 0; i < 2 * count; ++i) put_le(&bytes[2 * static_cast<std::size_t>(i)], static_cast<uint16_t>(block[static_cast<std::size_t>(i)]), 2);
        compare(expected, bytes.data(), 4 * static_cast<std::size_t>(count), offset, argv[2]);
        offset += 4LL * count;
        done += count;
    }
    if (expected.peek() != std::char_traits<char>::eof()) fail(std::string(argv[2]) + ": goes on past byte " + std::to_string(offset) + ", where the rendered session ends");
    tono_term(ctx);
    std::printf("%s: %lld bytes, the same\n", argv[2], offset);
    return 0;
}
