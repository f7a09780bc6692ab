// Runs a program as a child process and collects what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace out_portaudio_test {

struct ChildResult {
    int status = -1;  // exit status; 128 + signal number if it was killed
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs `program` with `args` in `workDir`, standard input empty, in this
// process's environment with `env` ("NAME=value" each) set on top of it.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& workDir, const std::vector<std::string>& env);

}  // namespace out_portaudio_test
