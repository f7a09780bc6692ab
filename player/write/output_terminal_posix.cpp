// Whether the output is a terminal, as isatty tells.
#include "output_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "standard_stream.h"

namespace player {

// A named file is asked only when it is a character device, and opened
// without becoming the controlling terminal and without waiting.
bool isTerminalOutput(const char* name) {
    if (isStandardStream(name)) return isatty(1) != 0;
    struct stat info {};
    if (stat(name, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    const int fd = open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool terminal = isatty(fd) != 0;
    close(fd);
    return terminal;
}

}  // namespace player
