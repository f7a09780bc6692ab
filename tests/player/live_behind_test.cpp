// Live playback that cannot keep up with real time: a session too heavy for
// the machine plays on a sound server whose dummy device takes sound in real
// time, and the player says once that it falls behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>

#include "jack_server.h"
#include "player_run.h"
#include "running_player.h"

namespace player_test {
namespace {

using namespace std::chrono_literals;
using test_support::JackServer;

// 100,000 channels for 20 seconds, a third of them sounding all the time
// (each just loud enough to reach the output): far more than any machine
// renders in real time. The silent two thirds cost next to nothing.
std::string heavySession() {
    std::string file;
    for (int c = 1; c <= 100000; ++c)
        file += std::to_string(c) + (c % 3 == 0 ? " 0 " + std::to_string(100 + c % 700) + "+4/0.03\n" : " 0 -\n");
    return file + "1 20000 -\n";
}

const std::regex behindWarning(
    "Warning: playback falls behind real time \\([0-9]+\\.[0-9] s of sound in [0-9]+\\.[0-9] s\\): this machine "
    "renders the session too slowly, and the sound breaks up\n");

TEST(LiveBehind, WarnsOnceThatPlaybackFallsBehind) {
    JackServer server;
    if (!server.running()) GTEST_SKIP() << "jackd did not start, no sound server to play on: " << server.failure();
    Sandbox box;
    box.write("s.txt", heavySession());
    RunningPlayer player({"s.txt"}, box.work(), {server.environment((box.work() / ".." / "jack.conf").string())});
    // Standard error goes to a file, which can be read while the player runs.
    const auto warned = [&] { return player.err().find("Warning: playback") != std::string::npos; };
    for (int looks = 0; looks < 600 && !warned(); ++looks) std::this_thread::sleep_for(100ms);
    // Some seconds more: the warning comes once, however long it stays behind.
    std::this_thread::sleep_for(3s);
    player.signal(SIGINT);
    EXPECT_EQ(player.wait(), 130);

    // The loudness guard's line first (the channels add up far beyond full
    // scale), then the one warning of falling behind.
    const std::string err = player.err();
    const std::size_t loudnessEnd = err.find('\n');
    ASSERT_NE(loudnessEnd, std::string::npos) << err;
    EXPECT_EQ(err.rfind("Warning: channels add up to ", 0), 0u) << err;
    EXPECT_TRUE(std::regex_match(err.substr(loudnessEnd + 1), behindWarning)) << err;
}

}  // namespace
}  // namespace player_test
