// A tono-run started in the background, for tests that act on it while it
// runs: send it a signal, or give it a terminal.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "temp_dir.h"

namespace player_test {

class RunningPlayer {
public:
    struct Options {
        std::vector<std::string> env;  // "NAME=value", on top of this process's
        // Standard error on a pseudo-terminal instead of a file; err() is
        // then everything the terminal received.
        bool stderrOnTerminal = false;
        // Standard output on the same pseudo-terminal; out() is then
        // everything the terminal received.
        bool stdoutOnTerminal = false;
        // The terminal's width in columns; 0 leaves it unset, as a new
        // pseudo-terminal has it.
        unsigned short terminalColumns = 0;
        // A descriptor that becomes the child's standard output instead of a
        // file (out() is then empty), for instance a pipe's writing end.
        int stdoutDescriptor = -1;
        // Signals the child starts with ignored, as a shell starts a
        // background job of a script with Ctrl-C ignored.
        std::vector<int> ignoredSignals = {};
    };

    // Starts tono-run with `args` in `workDir`, standard input empty.
    RunningPlayer(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                  const Options& options);
    ~RunningPlayer();
    RunningPlayer(const RunningPlayer&) = delete;
    RunningPlayer& operator=(const RunningPlayer&) = delete;

    void signal(int number) const;
    // Sends the signal to one thread of the player other than its main one,
    // among those that take it; false when there is none.
    bool signalOtherThread(int number) const;
    // The player's threads other than its main one.
    int otherThreads() const;

    // Waits for the end and returns the exit status, 128 + the signal's
    // number when a signal ended it.
    int wait();
    // How long wait() waited, from the call to the child's end.
    std::chrono::duration<double> waited() const { return waited_; }

    // After wait(): what the child wrote. Standard error in a file (not on
    // a terminal) can also be read while the child runs: what it wrote so
    // far.
    std::string out() const;
    std::string err() const;

private:
    test_support::TempDir captures_;
    pid_t pid_ = -1;
    int status_ = -1;
    bool stdoutOnTerminal_;
    bool stderrOnTerminal_;
    int terminal_ = -1;  // the pseudo-terminal's master side
    std::string transcript_;
    std::thread reader_;
    std::chrono::duration<double> waited_{};
};

}  // namespace player_test
