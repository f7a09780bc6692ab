// What a function writes to a stream, as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#endif

namespace zoverar::testing {

// A scratch file open for writing and reading, gone once closed; null when
// none can be made. On Windows the C library's tmpfile() names its files in
// the drive's root, where test programs running side by side now and then
// make it fail ("Permission denied"); there the file is made in the
// temporary folder under a random name instead.
inline FILE* scratch_file() {
#ifdef _WIN32
    static std::mt19937_64 pick{std::random_device{}()};
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (int tries = 0; tries < 100; ++tries) {
        const std::filesystem::path path = folder / ("zoverar-" + std::to_string(pick()) + ".tmp");
        const int fd = _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY,
                              _S_IREAD | _S_IWRITE);
        if (fd >= 0) return _fdopen(fd, "w+b");
    }
    return nullptr;
#else
    return std::tmpfile();
#endif
}

template <class Writer>
std::string written_by(Writer write) {
    FILE* out = scratch_file();
    if (out == nullptr) {
        ADD_FAILURE() << "no scratch file to write into";
        return {};
    }
    write(out);
    std::string text;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return text;
}

}  // namespace zoverar::testing
