// Runs the built tono-run as a child process in a fresh temporary directory.
#include "player_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace player_test {

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void execPlayer(const char* work, char* const* argv, const char* outPath, const char* errPath,
                             long long fileSizeLimit) {
    if (chdir(work) != 0) _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (fileSizeLimit >= 0) {
        // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    execv(TONO_RUN_PATH, argv);
    _exit(127);
}

}  // namespace

Sandbox::Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "tono-run-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    root_ = pattern;
    work_ = root_ / "work";
    fs::create_directory(work_);
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void Sandbox::write(const std::string& name, std::string_view content) const {
    std::ofstream out(work_ / name, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}

std::string Sandbox::read(const std::string& name) const { return slurp(work_ / name); }

bool Sandbox::exists(const std::string& name) const { return fs::exists(fs::symlink_status(work_ / name)); }

RunResult Sandbox::run(const std::vector<std::string>& args, const RunOptions& options) const {
    // Everything the child needs is prepared before the fork.
    std::vector<std::string> argStore{TONO_RUN_PATH};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string work = work_.string();
    const std::string outPath = options.stdoutPath.empty() ? (root_ / "stdout").string() : options.stdoutPath;
    const std::string errPath = (root_ / "stderr").string();

    const pid_t pid = fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) execPlayer(work.c_str(), argv.data(), outPath.c_str(), errPath.c_str(), options.fileSizeLimit);

    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
    }
    RunResult result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    if (options.stdoutPath.empty()) result.out = slurp(outPath);
    result.err = slurp(errPath);
    return result;
}

}  // namespace player_test
