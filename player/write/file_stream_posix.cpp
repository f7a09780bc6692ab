// Writing the WAV file's bytes straight to its descriptor.
#include "file_stream.h"

#include <unistd.h>

#include <cerrno>

#include "stop_signal.h"

namespace player {

void useBinaryMode(std::FILE*) {}

// Straight to the descriptor, the stream being unbuffered: a write into
// a pipe whose reader stopped reading blocks, and a stop must end it,
// where stdio would write on after the interruption and block again.
WriteEnd writeAll(std::FILE* out, const void* buf, std::size_t len, int* reason) {
    const auto* p = static_cast<const unsigned char*>(buf);
    std::size_t left = len;
    while (left > 0) {
        const ssize_t n = ::write(fileno(out), p, left);
        if (n > 0) {
            p += n;
            left -= static_cast<std::size_t>(n);
            // A blocked write that a signal cut short after some bytes
            // reports them, not EINTR.
            if (left > 0 && stopSignal() != 0) return WriteEnd::stopped;
        } else if (n < 0 && interruptedByStop(errno)) {
            return WriteEnd::stopped;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            *reason = n < 0 ? errno : EIO;
            return WriteEnd::failed;
        }
    }
    return WriteEnd::done;
}

// One call that leaves the file position alone: the stream is unbuffered.
bool rewriteAtStart(std::FILE* out, const void* header, std::size_t size) {
    return pwrite(fileno(out), header, size, 0) == static_cast<ssize_t>(size);
}

}  // namespace player
