// Runs the built tono-run as a child process in a fresh temporary directory.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "player_command.h"
#include "temp_dir.h"

namespace player_test {

// What one run of the player left behind, and how it is run.
using RunResult = test_support::ChildResult;
using RunOptions = test_support::ChildOptions;

// For runs that must refuse a sequence too long to write: should the refusal
// be missing, the run then fails after a megabyte instead of filling the disk.
inline RunOptions guardedAgainstHugeFiles() {
    RunOptions options;
    options.fileSizeLimit = 1 << 20;
    return options;
}

// Whether the player under test is the Windows build.
inline bool playerOnWindows() { return test_support::Player(TONO_RUN_PATH).onWindows(); }

// A temporary directory that is removed again with everything in it. The
// player runs in its "work" subdirectory, which holds nothing but what a
// test puts there and what the player writes.
class Sandbox {
public:
    Sandbox();

    const std::filesystem::path& work() const { return work_; }

    // Writes `content` to a file of the work directory, bytes unchanged.
    void write(const std::string& name, std::string_view content) const;
    // The whole content of a file of the work directory.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

    // Runs tono-run with `args` in the work directory, standard input empty.
    RunResult run(const std::vector<std::string>& args, const RunOptions& options = {}) const;

private:
    test_support::TempDir root_;
    std::filesystem::path work_;
};

// The usage message with the line feed that ends every message.
inline constexpr std::string_view usageMessage =
    "Usage: tono-run [-W] [-D] <input-file>\n"
    "  -W output out.wav instead of playing\n"
    "  -D detailed debug dump of events loaded\n";

}  // namespace player_test
