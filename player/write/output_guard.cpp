// Refusals before anything is written.
#include "output_guard.h"

#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "player_error.h"
#include "same_file.h"

namespace player {

namespace {

constexpr int standardInput = 0;
constexpr int standardOutput = 1;

#ifdef _WIN32

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

// The C runtime's isatty is true for every character device, NUL included:
// only a console counts here.
bool isTerminal(const char* name) {
    if (isStandardStream(name)) return isConsole(reinterpret_cast<HANDLE>(_get_osfhandle(standardOutput)));
    const HANDLE handle = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool console = isConsole(handle);
    CloseHandle(handle);
    return console;
}

#else

// A named file is asked only when it is a character device, and opened
// without becoming the controlling terminal and without waiting.
bool isTerminal(const char* name) {
    if (isStandardStream(name)) return isatty(standardOutput) != 0;
    struct stat info {};
    if (stat(name, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    const int fd = open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool terminal = isatty(fd) != 0;
    close(fd);
    return terminal;
}

#endif

// The session file as messages name it.
std::string sessionText(const char* fileName) {
    return isStandardStream(fileName) ? std::string("on standard input") : fileName;
}

void refuseOverSession(const char* what, const char* name, const Arguments& args) {
    if (sameFile({name, standardOutput}, {args.fileName, standardInput}))
        error("Can't write %s: it is the session file %s", what, sessionText(args.fileName).c_str());
}

}  // namespace

void refuseUnsafeOutput(const Arguments& args) {
    if (args.writeFile) {
        const std::string what = isStandardStream(args.outputName) ? "standard output" : args.outputName;
        refuseOverSession(what.c_str(), args.outputName, args);
        if (isTerminal(args.outputName)) error("Can't write binary sound data into a terminal: %s", what.c_str());
    }
    if (args.plotFile != nullptr && !isStandardStream(args.plotFile)) {
        const std::string what = std::string("plot file ") + args.plotFile;
        refuseOverSession(what.c_str(), args.plotFile, args);
    }
}

}  // namespace player
