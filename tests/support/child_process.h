// Runs a program as a child process and collects what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct ChildResult {
    int status = -1;  // exit status; 128 + signal number if it was killed
    std::string out;  // standard output
    std::string err;  // standard error
};

struct ChildOptions {
    // Set on top of this process's environment, "NAME=value" each.
    std::vector<std::string> env;
    // Largest file the child may write (RLIMIT_FSIZE), in bytes; negative
    // for no limit. Writes past it fail as on a full file system.
    long long fileSizeLimit = -1;
    // Where standard output goes instead of being captured, if not empty.
    std::string stdoutPath;
    // What standard input reads, if not empty; otherwise it is empty.
    std::string stdinPath;
};

// Options that only set variables of the environment.
inline ChildOptions withEnvironment(std::vector<std::string> env) {
    ChildOptions options;
    options.env = std::move(env);
    return options;
}

// The environment of this process, with each of `env` ("NAME=value")
// replacing a variable of the same name or added.
std::vector<std::string> environmentWith(const std::vector<std::string>& env);

// Null-terminated pointers to `texts`, as exec takes them; valid while
// `texts` is.
std::vector<char*> execPointers(std::vector<std::string>& texts);

// The whole content of a file; empty if it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Runs `program` with `args` in `workDir`, standard input empty unless the
// options name a file for it.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& workDir, const ChildOptions& options = {});

}  // namespace test_support
