// A sound server of the test's own, run as a child process.
#include "jack_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "child_process.h"
#include "temp_dir.h"

namespace test_support {

namespace {

// The server registers its name in a table that every server of the machine
// shares and that has room for a few only. A server that is killed keeps its
// entry until a server of the same name starts again, so the tests take
// their names from a small set, one name per running server, each held
// through a lock on a file of its own.
constexpr int serverNames = 4;

// Takes a name of the set that no other test's server holds; the returned
// descriptor holds the lock. -1 when none became free for a while.
int takeName(std::string& name) {
    for (int round = 0; round < 300; ++round) {
        for (int slot = 0; slot < serverNames; ++slot) {
            const std::string candidate = "zoverar-live-" + std::to_string(slot);
            const std::filesystem::path lock = std::filesystem::temp_directory_path() / (candidate + ".lock");
            const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0) continue;
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                name = candidate;
                return fd;
            }
            close(fd);
        }
        usleep(100000);
    }
    return -1;
}

// Runs one of the server's tools against it and returns what it printed.
ChildResult tool(const std::string& program, const std::vector<std::string>& args) {
    const TempDir work;
    return runChild(program, args, work.path());
}

}  // namespace

JackServer::JackServer() {
    const std::string program = "/usr/bin/jackd";
    if (access(program.c_str(), X_OK) != 0) return;
    lock_ = takeName(name_);
    if (lock_ < 0) {
        failure_ = "every server name is in use";
        return;
    }
    const std::string logPath = (std::filesystem::temp_directory_path() / (name_ + ".log")).string();
    const pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
        const int quiet = open("/dev/null", O_RDWR);
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (quiet < 0 || log < 0 || dup2(quiet, 0) < 0 || dup2(log, 1) < 0 || dup2(log, 2) < 0) _exit(126);
        // Not tied to any real device, and no real-time scheduling needed.
        execl(program.c_str(), "jackd", "--no-realtime", "-n", name_.c_str(), "-d", "dummy", "-r", "44100",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    pid_ = pid;
    const ChildResult up = tool("/usr/bin/jack_wait", {"-s", name_, "-n", "wait-" + name_, "-w", "-t", "10"});
    // The server that answered must be this one, still running.
    if (up.status != 0 || up.out.find("available") == std::string::npos || waitpid(pid_, nullptr, WNOHANG) != 0) {
        failure_ = readFile(logPath) + up.out;
        kill(SIGKILL);
    }
}

JackServer::~JackServer() {
    kill(SIGTERM);
    if (lock_ >= 0) close(lock_);
}

std::vector<std::string> JackServer::environment(const std::string& config) const {
    std::ofstream(config) << "pcm.!default { type jack playback_ports { 0 system:playback_1 1 system:playback_2 } }\n";
    return {"JACK_DEFAULT_SERVER=" + name_, "ALSA_CONFIG_PATH=" + config};
}

bool JackServer::hasPlayingClient() const {
    // The tool lists the port, then each port connected to it, indented.
    return tool("/usr/bin/jack_lsp", {"-s", name_, "-c", "system:playback_1"}).out.find("\n   ") !=
           std::string::npos;
}

void JackServer::kill(int signal) {
    if (!running()) return;
    ::kill(pid_, signal);
    // A server that does not end on the signal within a few seconds is killed.
    for (int looks = 0; waitpid(pid_, nullptr, WNOHANG) == 0; ++looks) {
        if (looks == 500) ::kill(pid_, SIGKILL);
        usleep(10000);
    }
    pid_ = -1;
    // A killed server leaves its shared-memory files behind; they carry its name.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ignored))
        if (entry.path().filename().string().find(name_) != std::string::npos)
            std::filesystem::remove(entry.path(), ignored);
}

}  // namespace test_support
