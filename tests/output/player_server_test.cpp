// The player's live runs on a sound server of the test's own, end to end:
// the built tono-run plays through the module, PortAudio and the sound
// library's jack plugin on a server that plays in real time into nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "jack_server.h"
#include "portaudio_text.h"
#include "stall_bounds.h"
#include "temp_dir.h"

namespace out_portaudio_test {
namespace {

using test_support::ChildResult;
using test_support::JackServer;
using test_support::runChild;
using test_support::TempDir;
using test_support::withEnvironment;
using Clock = std::chrono::steady_clock;

struct ServerCase {
    const char* name;
    int signal;  // sent to the server a second into playing; 0 for none
    const char* session;
};

void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.name; }

class OnASoundServer : public ::testing::TestWithParam<ServerCase> {
protected:
    OnASoundServer() : work(dir.path() / "work") { std::filesystem::create_directory(work); }

    TempDir dir;
    std::filesystem::path work;  // the player's directory, with its event file
};

// The server ending mid-session, shut down or killed, leaves the plugin's
// stream without a clock, and PortAudio with a client of its own on a server
// that is gone.
TEST_P(OnASoundServer, EndsWithItsSessionOrWithTheStallMessage) {
    const ServerCase& c = GetParam();
    JackServer server;
    if (!server.running()) GTEST_SKIP() << "jackd did not start, no sound server to play on: " << server.failure();
    std::ofstream(work / "events.txt") << c.session;
    const std::vector<std::string> env = server.environment((dir.path() / "asound.conf").string());
    auto playing = std::async(std::launch::async,
                              [&] { return runChild(TONO_RUN_PATH, {"events.txt"}, work, withEnvironment(env)); });

    Clock::time_point stopped = Clock::now();
    if (c.signal != 0) {
        for (int looks = 0; looks < 300 && !server.hasPlayingClient(); ++looks)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        stopped = Clock::now();
        server.kill(c.signal);
    }
    const ChildResult live = playing.get();
    const Clock::time_point ended = Clock::now();
    if (c.signal == 0) {
        EXPECT_EQ(live.status, 0);
        EXPECT_EQ(live.err, "");
    } else {
        EXPECT_EQ(live.status, 1);
        EXPECT_EQ(afterPortAudioLines(live.err), stallMessage);
        EXPECT_LE(ended - stopped, stallBound);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, OnASoundServer,
                         ::testing::Values(ServerCase{"Staying", 0, "1 0 200+10/50\n1 500 -\n"},
                                           ServerCase{"ShutDown", SIGTERM, "1 0 200+10/50\n1 20000 -\n"},
                                           ServerCase{"Killed", SIGKILL, "1 0 200+10/50\n1 20000 -\n"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace out_portaudio_test
