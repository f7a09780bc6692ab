// A sound server of its own for a test.
#include "jack_server.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace player_test {

namespace {

// Runs `argv` with the server's name in the environment; returns its pid.
pid_t spawn(std::vector<std::string> argv, const std::string& server, const std::string& log) {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

JackServer::JackServer() : name_("zoverar-player-test-" + std::to_string(getpid())) {
    const std::string log = (dir_.path() / "jackd.log").string();
    pid_ = spawn({"jackd", "-n", name_, "-d", "dummy", "-r", "44100"}, name_, log);
    if (pid_ < 0) return;
    available_ = waitFor(spawn({"jack_wait", "-w", "-t", "10"}, name_, log)) == 0;
}

JackServer::~JackServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitFor(pid_);
}

std::vector<std::string> JackServer::deviceEnvironment() const {
    // This device alone, without the system's configuration, which would have
    // the audio library load and unload plugins for every sound server
    // installed (see progress_test.cpp).
    const std::string config =
        "pcm.!default { type jack playback_ports { 0 system:playback_1 1 system:playback_2 } }\n";
    return {"ALSA_CONFIG_PATH=" + dir_.write("asound.conf", config).string(), "JACK_DEFAULT_SERVER=" + name_};
}

}  // namespace player_test
