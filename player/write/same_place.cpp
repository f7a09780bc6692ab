// Whether two paths lead to one place, the file there made or not.
#include <filesystem>
#include <system_error>

#include "same_file.h"

namespace player {

namespace {

namespace fs = std::filesystem;

// Where writing to `name` would write: the path with every link followed,
// the last one too where it leads to a file not yet made.
fs::path destination(const char* name) {
    std::error_code failed;
    fs::path at = fs::absolute(name, failed);
    if (failed) return name;
    // As many links in a row as a system follows before it gives up.
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(at, failed)); ++hop) {
        const fs::path target = fs::read_symlink(at, failed);
        if (failed) break;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    const fs::path resolved = fs::weakly_canonical(at, failed);
    return failed ? at.lexically_normal() : resolved;
}

}  // namespace

bool samePlace(const char* a, const char* b) {
    return sameFile({a, 1}, {b, 1}) || destination(a) == destination(b);
}

}  // namespace player
