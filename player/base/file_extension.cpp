// The extension of a file name.
#include "file_extension.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace player {

std::string fileExtension(const char* name) {
    std::string extension = std::filesystem::path(name).extension().string();
    // std::tolower is undefined for negative values other than EOF, which a signed char holds for
    // bytes above 127, hence the unsigned char parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace player
