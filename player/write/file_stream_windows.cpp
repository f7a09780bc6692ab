// Writing the WAV file's bytes through the C runtime's stream.
#include "file_stream.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

namespace player {

void useBinaryMode(std::FILE* out) { _setmode(_fileno(out), _O_BINARY); }

WriteEnd writeAll(std::FILE* out, const void* buf, std::size_t len, int* reason) {
    if (std::fwrite(buf, len, 1, out) == 1) return WriteEnd::done;
    *reason = errno;
    return WriteEnd::failed;
}

bool rewriteAtStart(std::FILE* out, const void* header, std::size_t size) {
    return std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(header, size, 1, out) == 1 &&
           std::fseek(out, 0, SEEK_END) == 0;
}

}  // namespace player
