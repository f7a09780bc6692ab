// Whether two names reach one and the same file: the same volume serial
// number and file index.
#include "same_file.h"

#include <io.h>
#include <windows.h>

#include <cstring>
#include <optional>

namespace player {

namespace {

bool isStandard(FileRef f) { return std::strcmp(f.name, "-") == 0; }

// What tells a Windows file apart: the C runtime's inode is always 0 there.
struct Identity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
    return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<Identity> identityOf(FileRef f) {
    if (isStandard(f)) return identityOf(reinterpret_cast<HANDLE>(_get_osfhandle(f.standardStream)));
    // Opened for no access at all, only to ask; sharing everything, so that
    // nobody else's use of the file is disturbed.
    const HANDLE handle = CreateFileA(f.name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<Identity> identity = identityOf(handle);
    CloseHandle(handle);
    return identity;
}

}  // namespace

bool sameFile(FileRef a, FileRef b) {
    const std::optional<Identity> first = identityOf(a);
    return first && first == identityOf(b);
}

}  // namespace player
