// Whether two names reach one and the same file: the same device and inode.
#include "same_file.h"

#include <sys/stat.h>

#include <cstring>
#include <optional>

namespace player {

namespace {

bool isStandard(FileRef f) { return std::strcmp(f.name, "-") == 0; }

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

}  // namespace

bool sameFile(FileRef a, FileRef b) {
    const std::optional<Identity> first = identityOf(a);
    return first && first == identityOf(b);
}

}  // namespace player
