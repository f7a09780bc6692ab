// Whether the output is a console.
#include "output_terminal.h"

#include <io.h>
#include <windows.h>

#include "standard_stream.h"

namespace player {

namespace {

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

}  // namespace

// The C runtime's isatty is true for every character device, NUL included:
// only a console counts here.
bool isTerminalOutput(const char* name) {
    if (isStandardStream(name)) return isConsole(reinterpret_cast<HANDLE>(_get_osfhandle(1)));
    const HANDLE handle = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool console = isConsole(handle);
    CloseHandle(handle);
    return console;
}

}  // namespace player
