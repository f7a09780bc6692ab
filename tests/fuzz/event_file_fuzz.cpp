// Fuzz target: an event file read by the player's own loading code, which
// echoes it, hands its events to the engine and notes the lines that never
// sound, then the report of those and the debug dump.
//
// Every message of the player is fatal; here error() throws it (see
// fatal_message.cpp), so that a message ends one input, not the fuzzer.
// A message must be one of the player's own.
//
// The event file lies in a folder of the target's own beside three
// recordings that a session may name as beds, so that recordings are
// searched too: "a.wav" (stereo, at the session's rate), "m.wav" (mono) and
// "r.wav" (stereo at 48000 Hz, resampled as it is read).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>

#include "fatal_message.h"
#include "load_events.h"
#include "session_time.h"
#include "zoverar.h"

namespace {

// A 16-bit PCM WAV file of `frames` frames of a falling saw in every
// channel.
void writeWav(const std::string& path, int channels, int rate, int frames) {
    std::string bytes;
    auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    const auto dataSize = static_cast<uint32_t>(frames * channels * 2);
    bytes += "RIFF";
    put(36 + dataSize, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(static_cast<uint32_t>(channels), 2);
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate * channels * 2), 4);
    put(static_cast<uint32_t>(channels * 2), 2);
    put(16, 2);
    bytes += "data";
    put(dataSize, 4);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) put(static_cast<uint32_t>(30000 - (f * 97 + c * 5000) % 60000), 2);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The folder, made once, with the recordings in it, and the event file's
// name there.
struct SessionFolder {
    std::string folder, events;

    SessionFolder() {
        std::string name = "/tmp/zoverar-fuzz-XXXXXX";
        if (mkdtemp(name.data()) == nullptr) std::abort();
        folder = name;
        events = folder + "/events.txt";
        writeWav(folder + "/a.wav", 2, player::framesPerSecond, 3000);
        writeWav(folder + "/m.wav", 1, player::framesPerSecond, 9000);
        writeWav(folder + "/r.wav", 2, 48000, 5000);
    }

    ~SessionFolder() {
        for (const char* file : {"/events.txt", "/a.wav", "/m.wav", "/r.wav"}) unlink((folder + file).c_str());
        rmdir(folder.c_str());
    }
    SessionFolder(const SessionFolder&) = delete;
    SessionFolder& operator=(const SessionFolder&) = delete;

    void fill(const uint8_t* data, std::size_t size) const {
        std::ofstream out(events, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush()) std::abort();
    }
};

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool isPlayerMessage(const std::string& text) {
    return startsWith(text, "Unexpected line: ") || startsWith(text, "Invalid line: ") ||
           startsWith(text, "Channel out of range: ") || startsWith(text, "Time out of range: ") ||
           startsWith(text, "Events too far apart on channel ") || startsWith(text, "Line too long: ") ||
           // A recording the session names and the folder lacks, or cannot
           // play.
           startsWith(text, "Can't open recording ") || startsWith(text, "Can't read recording ") ||
           startsWith(text, "Can't play recording ") || startsWith(text, "Recording ");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The echo and the dump are written as the player writes them, unread.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const SessionFolder session;
    session.fill(data, size);
    tono_ctx* ctx = tono_init(player::framesPerSecond);
    try {
        player::CutWarnings cuts;
        const int32_t latest = player::loadEvents(ctx, session.events.c_str(), stdout, &cuts);
        // The end time after the latest event must still fit in 32 bits.
        if (latest < 0 || latest > INT32_MAX - player::endMargin) std::abort();
        for (const std::string& warning : cuts.warnings()) std::printf("%s\n", warning.c_str());
        tono_debug_dump(ctx, stdout);
    } catch (const player::FatalMessage& message) {
        if (!isPlayerMessage(message.text)) {
            std::fprintf(stderr, "unexpected message: %s\n", message.text.c_str());
            std::abort();
        }
    }
    tono_term(ctx);
    return 0;
}
