// The player's command line.
#include "arguments.h"

#include <cstdlib>
#include <cstring>

#include "parallel_render.h"
#include "player_error.h"

namespace player {

namespace {

[[noreturn]] void usage() {
    error(
        "Usage: tono-run [-W] [-D] <input-file>\n"
        "  -W output out.wav instead of playing\n"
        "  -D detailed debug dump of events loaded");
}

// "--threads" takes the next argument, a whole number of render threads.
unsigned renderThreads(const char* text) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || n < 1 || n > maxRenderThreads) usage();
    return static_cast<unsigned>(n);
}

}  // namespace

Arguments examineArguments(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-W") == 0) {
            args.writeFile = true;
        } else if (std::strcmp(arg, "-D") == 0) {
            args.dump = true;
        } else if (std::strcmp(arg, "--list") == 0) {
            args.list = true;
        } else if (std::strcmp(arg, "--plot") == 0) {
            if (++i == argc) usage();
            args.plotFile = argv[i];
        } else if (std::strcmp(arg, "--threads") == 0 && i != argc - 1) {
            args.threads = renderThreads(argv[++i]);
        } else {
            if (i != argc - 1) usage();
            args.fileName = arg;
        }
    }
    if (args.fileName == nullptr) usage();
    return args;
}

}  // namespace player
