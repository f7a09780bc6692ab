// Runs the built tono-run as a child process in a fresh temporary directory.
#include "player_run.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace player_test {

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
    // A file that can't be opened yields an empty string, not an error; exists() tells missing
    // from empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The header declares root_ before work_, so the temporary directory is there when work_ is built
// from its path.
Sandbox::Sandbox() : work_(root_.path() / "work") { fs::create_directory(work_); }

void Sandbox::write(const std::string& name, std::string_view content) const {
    std::ofstream out(work_ / name, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failed open keeps the stream failed through the write, so this check catches it too.
    if (!out) throw std::runtime_error("cannot write " + name);
}

std::string Sandbox::read(const std::string& name) const { return slurp(work_ / name); }

// The link itself is looked at, so a dangling one counts as existing.
bool Sandbox::exists(const std::string& name) const { return fs::exists(fs::symlink_status(work_ / name)); }

RunResult Sandbox::run(const std::vector<std::string>& args, const RunOptions& options) const {
    return test_support::Player(TONO_RUN_PATH).run(args, work_, options);
}

}  // namespace player_test
