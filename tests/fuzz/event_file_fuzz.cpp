// Fuzz target: an event file read by the player's own loading code, which
// echoes it, hands its events to the engine and notes the lines that never
// sound, then the report of those and the debug dump.
//
// Every message of the player is fatal; here error() throws it (see
// fatal_message.cpp), so that a message ends one input, not the fuzzer.
// A message must be one of the player's own.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fatal_message.h"
#include "load_events.h"
#include "session_time.h"
#include "zoverar.h"

namespace {

// The input goes to a file in memory, opened by name as the player opens
// its event file.
struct MemoryFile {
    int fd = memfd_create("events", 0);
    std::string name = "/proc/self/fd/" + std::to_string(fd);

    void fill(const uint8_t* data, std::size_t size) {
        if (ftruncate(fd, 0) != 0) std::abort();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
    }
};

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool isPlayerMessage(const std::string& text) {
    return startsWith(text, "Unexpected line: ") || startsWith(text, "Invalid line: ") ||
           startsWith(text, "Channel out of range: ") || startsWith(text, "Time out of range: ") ||
           startsWith(text, "Events too far apart on channel ");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The echo and the dump are written as the player writes them, unread.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static MemoryFile file;
    if (file.fd < 0) std::abort();
    file.fill(data, size);
    tono_ctx* ctx = tono_init(player::framesPerSecond);
    try {
        player::CutWarnings cuts;
        const int32_t latest = player::loadEvents(ctx, file.name.c_str(), stdout, &cuts);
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
