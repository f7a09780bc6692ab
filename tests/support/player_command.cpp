// Which tono-run an end-to-end test drives, and how its console output
// reads.
#include "player_command.h"

#include <cstdlib>
#include <utility>

namespace test_support {

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Debian's 64-bit wine loader first: the "wine" front end beside it warns
// on standard error when the 32-bit one is missing.
std::string wineLoader() {
    const std::string named = variable(wineVariable);
    if (!named.empty()) return named;
    for (const char* loader : {"/usr/lib/wine/wine64", "/usr/bin/wine64", "/usr/bin/wine"}) {
        if (std::filesystem::exists(loader)) return loader;
    }
    return "/usr/bin/wine";
}

}  // namespace

Player::Player(std::string built) : program_(std::move(built)) {
    const std::string other = variable(windowsPlayerVariable);
    if (other.empty()) return;
    windows_ = endsWith(other, ".exe");
    if (windows_) {
        program_ = wineLoader();
        leading_ = {other};
    } else {
        program_ = other;
    }
}

ChildResult Player::run(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                        const ChildOptions& options) const {
    std::vector<std::string> all = leading_;
    all.insert(all.end(), args.begin(), args.end());
    ChildOptions settings = options;
    // Wine's own diagnostics would go to the player's standard error.
    if (windows_) settings.env.push_back("WINEDEBUG=-all");
    ChildResult result = runChild(program_, all, workDir, settings);
    if (windows_) {
        result.out = fromWindowsConsole(result.out);
        result.err = fromWindowsConsole(result.err);
    }
    return result;
}

std::string withCrLf(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n') result.push_back('\r');
        result.push_back(c);
    }
    return result;
}

std::string fromWindowsConsole(const std::string& text) {
    std::string lines;
    bool bare = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) bare = true;
        lines.push_back(text[i]);
    }
    return bare ? "[a line ends in a bare line feed]\n" + text : lines;
}

}  // namespace test_support
