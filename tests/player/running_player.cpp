// A tono-run started in the background.
#include "running_player.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "child_process.h"

namespace player_test {

namespace {

// Starts the player with fork and execve, collects its output in files or from a pseudo-terminal,
// and lets a test signal it and wait for its end. A terminal needs a thread that keeps reading it
// into the transcript, which out() and err() return in place of a file. The first wait() reaps the
// child, stores its status and joins that thread, so a terminal transcript is complete only
// afterwards. The destructor kills and reaps a child nobody waited for.
[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

RunningPlayer::RunningPlayer(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                             const Options& options)
    : stdoutOnTerminal_(options.stdoutOnTerminal), stderrOnTerminal_(options.stderrOnTerminal) {
    const std::string outPath = (captures_.path() / "stdout").string();
    const std::string errPath = (captures_.path() / "stderr").string();
    const std::string work = workDir.string();
    // Argument and environment strings are built before the fork, because allocating memory in the
    // child is not async-signal-safe. The program path comes first, so argv[0] is also what execve
    // runs.
    std::vector<std::string> argStore{TONO_RUN_PATH};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<std::string> envStore = test_support::environmentWith(options.env);
    const std::vector<char*> argv = test_support::execPointers(argStore);
    const std::vector<char*> envp = test_support::execPointers(envStore);

    std::string terminalName;
    const bool onTerminal = options.stderrOnTerminal || options.stdoutOnTerminal;
    if (onTerminal) {
        // O_NOCTTY keeps the terminal from becoming the test process's own controlling terminal.
        terminal_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal_ < 0 || grantpt(terminal_) != 0 || unlockpt(terminal_) != 0) fail("pseudo-terminal");
        terminalName = ptsname(terminal_);
        if (options.terminalColumns > 0) {
            winsize size{};
            size.ws_row = 24;
            size.ws_col = options.terminalColumns;
            if (ioctl(terminal_, TIOCSWINSZ, &size) != 0) fail("terminal size");
        }
    }

    pid_ = fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
        // Only async-signal-safe calls from here to the exec.
        if (chdir(work.c_str()) != 0) _exit(126);
        const int in = open("/dev/null", O_RDONLY);
        int terminal = -1;
        if (terminal_ >= 0) {
            setsid();  // its own session, with the terminal as its controlling one
            close(terminal_);
            // Opened after setsid() and without O_NOCTTY: a session leader that has no controlling
            // terminal gets this one on Linux.
            terminal = open(terminalName.c_str(), O_RDWR);
        }
        // A given descriptor wins over the terminal, and the terminal over the capture file.
        const int out = options.stdoutDescriptor >= 0 ? options.stdoutDescriptor
                        : options.stdoutOnTerminal    ? terminal
                                                      : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = options.stderrOnTerminal ? terminal : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        // An ignored signal stays ignored across execve, whereas a handler would be reset to the
        // default.
        for (const int ignored : options.ignoredSignals) std::signal(ignored, SIG_IGN);
        execve(argv[0], argv.data(), envp.data());
        // Reached only if execve fails; wait() then returns 127, or 126 when an earlier setup step
        // failed.
        _exit(127);
    }
    if (terminal_ >= 0) {
        // Drains the terminal so that the child never blocks on it; ends
        // when the child's side is closed for good.
        reader_ = std::thread([this] {
            char buf[4096];
            for (;;) {
                const ssize_t n = read(terminal_, buf, sizeof buf);
                if (n > 0) {
                    transcript_.append(buf, static_cast<std::size_t>(n));
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else {
                    // On Linux the read fails with EIO once the last descriptor of the child's
                    // side is closed, which ends the loop.
                    break;
                }
            }
        });
    }
}

RunningPlayer::~RunningPlayer() {
    // A negative status_ means the child is not reaped yet. Once it is, its pid may belong to
    // another process and must not be killed.
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        wait();
    }
    // The join comes before the close, since the thread still reads from terminal_.
    if (reader_.joinable()) reader_.join();
    if (terminal_ >= 0) close(terminal_);
}

void RunningPlayer::signal(int number) const { kill(pid_, number); }

bool RunningPlayer::signalOtherThread(int number) const {
    const std::filesystem::path tasks = std::filesystem::path("/proc") / std::to_string(pid_) / "task";
    // With an error code, a task directory that can't be opened gives an empty loop instead of an
    // exception.
    std::error_code missing;
    for (const auto& task : std::filesystem::directory_iterator(tasks, missing)) {
        const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
        if (tid == pid_) continue;
        // The thread's blocked signals, a hexadecimal mask with bit n - 1
        // for signal n.
        std::ifstream status(task.path() / "status");
        // All bits set, so a thread whose status shows no SigBlk line counts as blocking
        // everything and is passed over.
        unsigned long long blocked = ~0ull;
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("SigBlk:")) blocked = std::stoull(line.substr(7), nullptr, 16);
        // For SIGINT, number 2, bit 1 is tested: a mask of 0x2 rules the thread out, 0x4 does not.
        if ((blocked >> (number - 1) & 1) == 0 && tgkill(pid_, tid, number) == 0) return true;
    }
    return false;
}

int RunningPlayer::otherThreads() const {
    const std::filesystem::path tasks = std::filesystem::path("/proc") / std::to_string(pid_) / "task";
    std::error_code missing;
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks, missing))
        if (task.path().filename() != std::to_string(pid_)) ++count;
    return count;
}

int RunningPlayer::wait() {
    // A child can be reaped only once, so later calls return the stored status.
    if (status_ >= 0) return status_;
    const auto start = std::chrono::steady_clock::now();
    int wstatus = 0;
    while (waitpid(pid_, &wstatus, 0) < 0) {
        if (errno != EINTR) fail("waitpid");
    }
    waited_ = std::chrono::steady_clock::now() - start;
    // Death by SIGKILL, signal 9, gives 137; a player that exits with 130 by itself looks the same
    // as one killed by SIGINT.
    status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    if (reader_.joinable()) reader_.join();
    return status_;
}

std::string RunningPlayer::out() const {
    return stdoutOnTerminal_ ? transcript_ : test_support::readFile(captures_.path() / "stdout");
}

std::string RunningPlayer::err() const {
    return stderrOnTerminal_ ? transcript_ : test_support::readFile(captures_.path() / "stderr");
}

}  // namespace player_test
