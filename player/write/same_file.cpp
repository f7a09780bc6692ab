// Whether two names reach one and the same file.
#include "same_file.h"

#include <cstring>
#include <optional>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace player {

namespace {

bool isStandard(FileRef f) { return std::strcmp(f.name, "-") == 0; }

#ifdef _WIN32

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

#else

struct Identity {
    dev_t device;
    ino_t inode;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(FileRef f) {
    struct stat info {};
    const int result = isStandard(f) ? fstat(f.standardStream, &info) : stat(f.name, &info);
    if (result != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

#endif

}  // namespace

bool sameFile(FileRef a, FileRef b) {
    const std::optional<Identity> first = identityOf(a);
    return first && first == identityOf(b);
}

}  // namespace player
