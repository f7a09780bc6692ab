// Live playback that cannot keep up with real time: a session of 100,000
// channels too heavy for the machine plays on a sound server whose dummy
// device takes sound in real time, and the player says once that it falls
// behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "jack_server.h"
#include "player_run.h"
#include "running_player.h"
#include "zoverar.h"

namespace player_test {
namespace {

using namespace std::chrono_literals;
using test_support::JackServer;

// A quiet tone just loud enough to reach the output, so that it is rendered
// in full; silent channels cost next to nothing.
std::string tone(int channel) { return std::to_string(100 + channel % 700) + "+4/0.03"; }

// How many such tones this build renders on this machine in one second of
// CPU time per second of sound: the library's own render of a few of them,
// timed. A sanitized build renders some fifty times slower than a release.
int tonesInRealTime() {
    constexpr int sample = 50;
    tono_ctx* ctx = tono_init(44100);
    for (int c = 0; c < sample; ++c) std::free(tono_set(ctx, c, 0, 0, tone(c).c_str()));
    std::vector<int16_t> out(2 * 4410);
    const auto began = std::chrono::steady_clock::now();
    for (int block = 0; block < 10; ++block) tono_gen(ctx, out.data(), 4410);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    tono_term(ctx);
    return static_cast<int>(sample / std::max(took.count(), 1e-6));
}

// 100,000 channels for 20 seconds, enough of them sounding all the time that
// rendering takes some six times as long as the sound (but each device
// buffer still well within the stall check's bound); the others are silent.
std::string heavySession() {
    const int sounding = std::clamp(6 * tonesInRealTime(), 1, 100000);
    std::string file;
    for (int c = 1; c <= 100000; ++c) file += std::to_string(c) + (c <= sounding ? " 0 " + tone(c) + "\n" : " 0 -\n");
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

    // One warning of falling behind; beside it at most the loudness guard's
    // line, where the sounding channels add up beyond full scale.
    std::istringstream lines(player.err());
    int behind = 0;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line + "\n", behindWarning))
            ++behind;
        else
            EXPECT_EQ(line.rfind("Warning: channels add up to ", 0), 0u) << line;
    }
    EXPECT_EQ(behind, 1) << player.err();
}

}  // namespace
}  // namespace player_test
