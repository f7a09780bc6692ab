// Which tono-run an end-to-end test drives, and how its console output
// reads: the player built beside the tests, or a Windows build of it that
// runs through wine.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

namespace test_support {

// The environment variable naming a tono-run.exe to drive instead of the
// player built beside the tests, and the one naming the wine loader that
// runs it (Debian's wine64 loader if unset).
inline constexpr const char* windowsPlayerVariable = "ZOVERAR_TEST_PLAYER";
inline constexpr const char* wineVariable = "ZOVERAR_TEST_WINE";

class Player {
public:
    // `built`: the player built beside the tests.
    explicit Player(std::string built);

    // Whether the player is a Windows program: its console lines end in
    // CR LF, and the file system is Windows's.
    bool onWindows() const { return windows_; }

    // Runs the player with `args` in `workDir`. What a Windows player wrote
    // on standard output and standard error comes back with LF line ends,
    // once every line is seen to end in CR LF; a bare line feed is kept
    // and marked, so no expectation can match it.
    ChildResult run(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                    const ChildOptions& options = {}) const;

private:
    std::string program_;
    std::vector<std::string> leading_;  // arguments before the player's own
    bool windows_ = false;
};

// A Windows console's text with its CR LF line ends turned into LF; see
// Player::run.
std::string fromWindowsConsole(const std::string& text);

// `text` with a CR before every LF, as a Windows text file has it.
std::string withCrLf(const std::string& text);

}  // namespace test_support
