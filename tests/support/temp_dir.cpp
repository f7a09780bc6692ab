// A temporary directory, removed again with everything in it.
#include "temp_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace test_support {

// Creates the directory under the system's temporary path; mkdtemp overwrites the six X's in
// place, so the pattern must be a writable string.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zoverar-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
}

// Takes the error_code overload because a throw from a destructor would end the process.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, std::string_view content) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A stream that failed to open also ends here, as when name lies in a subdirectory that does
    // not exist.
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

}  // namespace test_support
