// Runs a program as a child process and collects what it printed.
#include "child_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "temp_dir.h"

// Runs a program in a forked child with a chosen working directory, environment and standard
// streams, and hands back its exit status and output. The parent prepares all paths and pointer
// arrays, the child only redirects, limits and execs, and the parent then waits and reads the
// capture files. Because output goes to files and not pipes, a child that prints a lot never
// blocks on a full pipe.
extern char** environ;

namespace test_support {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> environmentWith(const std::vector<std::string>& env) {
    std::vector<std::string> result;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        // The name keeps its '=', so an extra "PATHS=x" does not replace an inherited "PATH=/bin".
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& extra : env) replaced = replaced || extra.starts_with(name);
        if (!replaced) result.push_back(entry);
    }
    result.insert(result.end(), env.begin(), env.end());
    return result;
}

std::vector<char*> execPointers(std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (std::string& t : texts) list.push_back(t.data());
    list.push_back(nullptr);
    return list;
}

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& workDir, const ChildOptions& options) {
    // Everything the child needs is prepared before the fork: between fork
    // and exec it makes only async-signal-safe calls.
    const TempDir captures;
    const std::string outPath =
        options.stdoutPath.empty() ? (captures.path() / "stdout").string() : options.stdoutPath;
    const std::string errPath = (captures.path() / "stderr").string();
    const std::string inPath = options.stdinPath.empty() ? "/dev/null" : options.stdinPath;
    const std::string work = workDir.string();
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<std::string> envStore = environmentWith(options.env);
    // The pointers lead into the strings' own buffers, so neither store may change from here until
    // the exec.
    const std::vector<char*> argv = execPointers(argStore);
    const std::vector<char*> envp = execPointers(envStore);

    const pid_t pid = fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        // Comes before the opens, so relative stream paths, like a relative program path, are
        // resolved in the work directory. Exit status 126 means the setup failed, 127 that the
        // exec did.
        if (chdir(work.c_str()) != 0) _exit(126);
        const int in = open(inPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        // Both the limit and the ignored signal survive the exec. The limit holds for the capture
        // files too, so long output is cut there.
        if (options.fileSizeLimit >= 0) {
            // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                               static_cast<rlim_t>(options.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
    }
    ChildResult result;
    // Without WUNTRACED a child is reported only once it has ended, so one that did not exit was
    // killed: SIGKILL (9) gives 137.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    // Must happen before the return, when captures removes its directory. Redirected output is not
    // read back and leaves out empty.
    if (options.stdoutPath.empty()) result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

}  // namespace test_support
