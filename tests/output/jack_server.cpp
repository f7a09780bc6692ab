// A sound server of the test's own, run as a child process.
#include "jack_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "child_process.h"
#include "temp_dir.h"

namespace out_portaudio_test {

namespace {

std::string uniqueName() {
    static std::atomic<int> count{0};
    return "zoverar-live-" + std::to_string(getpid()) + "-" + std::to_string(count++);
}

// Runs one of the server's tools against it and returns what it printed.
test_support::ChildResult tool(const std::string& program, const std::vector<std::string>& args) {
    const test_support::TempDir work;
    return test_support::runChild(program, args, work.path());
}

}  // namespace

JackServer::JackServer() : name_(uniqueName()) {
    const std::string program = "/usr/bin/jackd";
    if (access(program.c_str(), X_OK) != 0) return;
    const pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
        const int quiet = open("/dev/null", O_RDWR);
        if (quiet < 0 || dup2(quiet, 0) < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0) _exit(126);
        // Not tied to any real device, and no real-time scheduling needed.
        execl(program.c_str(), "jackd", "--no-realtime", "-n", name_.c_str(), "-d", "dummy", "-r", "44100",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    pid_ = pid;
    const test_support::ChildResult up = tool("/usr/bin/jack_wait", {"-s", name_, "-w", "-t", "10"});
    if (up.status != 0 || up.out.find("available") == std::string::npos) kill(SIGKILL);
}

JackServer::~JackServer() { kill(SIGTERM); }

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

}  // namespace out_portaudio_test
