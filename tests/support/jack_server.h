// A sound server of the test's own that plays in real time into nothing,
// under a name that no other running test uses, for a default device behind
// the sound library's jack plugin.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

class JackServer {
public:
    // Starts the server and waits until it takes clients; `running()` tells
    // whether it came up (the server may be missing or refused).
    JackServer();
    // Ends the server if it still runs.
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool running() const { return pid_ > 0; }
    // Why the server did not come up: what it and the waiting tool printed.
    const std::string& failure() const { return failure_; }
    // The settings that make a child play on this server's default device:
    // the server's name for its clients and a configuration file at
    // `config`, which this call writes.
    std::vector<std::string> environment(const std::string& config) const;

    // Whether a client plays into the server's first output, as the sound
    // library's jack plugin does for a running stream.
    bool hasPlayingClient() const;

    // Sends `signal` and waits until the server has ended, then removes what
    // it left behind.
    void kill(int signal);

private:
    std::string name_;
    std::string failure_;
    int lock_ = -1;  // holds the name for this server
    pid_t pid_ = -1;
};

}  // namespace test_support
