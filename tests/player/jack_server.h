// A sound server of its own for a test: a dummy device that takes sound in
// real time, for live runs whose timing matters.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "temp_dir.h"

namespace player_test {

class JackServer {
public:
    // Starts a server under a name no other test uses and waits until it
    // takes clients; available() tells whether that worked.
    JackServer();
    ~JackServer();  // stops the server
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool available() const { return available_; }

    // The environment that makes a child's default device play to this
    // server (the sound-library configuration file and the server's name).
    std::vector<std::string> deviceEnvironment() const;

private:
    test_support::TempDir dir_;
    std::string name_;
    pid_t pid_ = -1;
    bool available_ = false;
};

}  // namespace player_test
