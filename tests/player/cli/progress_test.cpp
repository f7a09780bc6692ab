// The progress line: shown on a terminal only, elapsed and total time and a
// bar, redrawn in place and cleared at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "jack_server.h"
#include "player_run.h"
#include "running_player.h"

namespace player_test {
namespace {

using namespace std::chrono_literals;
using test_support::JackServer;

// The default device writes what it plays into a file and takes it as fast
// as it comes: half an hour plays in about a second. The configuration
// defines that device alone: the system's own would have the audio library
// load, and unload again, plugins for every sound server installed, whose
// memory the leak checker of the sanitizer build then reports.
//
// The line counts the time the sound takes, 44100 frames a second, so half
// an hour of the session file (44 frames a millisecond) is 29:56 on it.
std::vector<std::string> fileDevice(const Sandbox& box) {
    const std::string config = "pcm.null { type null }\n"
                               "pcm.!default { type file slave.pcm \"null\" file \"/dev/null\" format \"raw\" }\n";
    box.write("../asound.conf", config);
    return {"ALSA_CONFIG_PATH=" + (box.work() / ".." / "asound.conf").string()};
}

constexpr const char* halfHour = "1 0 200+10/30\n1 1800000 -\n";
constexpr const char* halfHourEcho = "   1        0 0 200+10/30\n   1  1800000 0 -\n";

// What a terminal received: the texts of the line, each drawn over the one
// before from the start of the line, and whether the last thing drawn was
// blanks over the whole line, back at its start.
struct Drawn {
    std::vector<std::string> lines;
    bool cleared = false;
};

::testing::AssertionResult parse(const std::string& transcript, const std::string& pattern, Drawn& drawn) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < transcript.size();) {
        if (transcript[at] != '\r') return ::testing::AssertionFailure() << "not redrawn in place: " << transcript;
        const std::size_t end = transcript.find('\r', at + 1);
        pieces.push_back(transcript.substr(at + 1, end == std::string::npos ? end : end - at - 1));
        at = end;
    }
    // The blanks end with a carriage return that starts no new text.
    if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    const std::regex line(pattern);
    for (const std::string& p : pieces) {
        if (std::regex_match(p, line)) {
            drawn.lines.push_back(p);
            drawn.cleared = false;
        } else if (!drawn.lines.empty() && p == std::string(drawn.lines.back().size(), ' ')) {
            drawn.cleared = true;
        } else {
            return ::testing::AssertionFailure() << "unexpected text on the terminal: \"" << p << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

// The elapsed part of a drawn line, as the text before " / ".
std::string elapsed(const std::string& line) { return line.substr(0, line.find(" / ")); }

TEST(Progress, LivePlaybackShowsTimeAdvancingThenClears) {
    Sandbox box;
    box.write("s.txt", halfHour);
    RunningPlayer::Options options{fileDevice(box), true};
    RunningPlayer player({"s.txt"}, box.work(), options);
    ASSERT_EQ(player.wait(), 0) << player.err();
    EXPECT_EQ(player.out(), halfHourEcho);

    Drawn drawn;
    ASSERT_TRUE(parse(player.err(), R"(\d\d:\d\d / 29:56 \[[#-]{30}\])", drawn));
    ASSERT_GE(drawn.lines.size(), 2u) << player.err();
    EXPECT_LT(elapsed(drawn.lines.front()), elapsed(drawn.lines.back()));
    for (std::size_t i = 1; i < drawn.lines.size(); ++i)
        EXPECT_LE(elapsed(drawn.lines[i - 1]), elapsed(drawn.lines[i]));
    EXPECT_TRUE(drawn.cleared) << player.err();
}

// Not on a terminal, standard error holds the run's messages and nothing
// else: here none.
TEST(Progress, NotOnATerminalNothingIsDrawn) {
    Sandbox box;
    box.write("s.txt", halfHour);
    const RunResult r = box.run({"s.txt"}, test_support::withEnvironment(fileDevice(box)));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, halfHourEcho);
    EXPECT_EQ(r.err, "");
}

// A render that takes less than a second leaves no trace on the terminal.
TEST(Progress, ShortRenderDrawsNothing) {
    Sandbox box;
    box.write("s.txt", "1 0 200+10/30\n1 60000 -\n");
    RunningPlayer player({"-W", "s.txt"}, box.work(), {{}, true});
    ASSERT_EQ(player.wait(), 0);
    EXPECT_EQ(player.err(), "");
}

// A session that takes a few seconds to render on one thread: 100 channels
// for over an hour (3700000 x 44 + 8800 frames).
std::string longSession() {
    std::string session;
    for (int c = 1; c <= 100; ++c) session += std::to_string(c) + " 0 " + std::to_string(100 + c) + "/0.5\n";
    return session + "1 3700000 -\n";
}

// A long render shows its line after a second; stopped, it clears it. So
// does a render into a compressed file, which the encoder takes as it comes.
TEST(Progress, LongRenderShowsTheLineAndClearsItWhenStopped) {
    Sandbox box;
    box.write("s.txt", longSession());
    std::vector<std::vector<std::string>> outputs = {{}};
    if (TONO_RUN_ENCODES) outputs.push_back({"-o", "s.flac"});
    for (const std::vector<std::string>& output : outputs) {
        SCOPED_TRACE(output.empty() ? "out.wav" : output[1]);
        std::vector<std::string> args = {"-W", "--threads", "1"};
        args.insert(args.end(), output.begin(), output.end());
        args.push_back("s.txt");
        RunningPlayer player(args, box.work(), {{}, true});
        std::this_thread::sleep_for(2500ms);
        player.signal(SIGINT);
        ASSERT_EQ(player.wait(), 130);

        Drawn drawn;
        // Over an hour in all (3700000 x 44 + 8800 frames), so with hours.
        ASSERT_TRUE(parse(player.err(), R"(\d:\d\d:\d\d / 1:01:31 \[[#-]{30}\])", drawn));
        ASSERT_FALSE(drawn.lines.empty());
        EXPECT_TRUE(drawn.cleared) << player.err();
    }
}

struct WidthCase {
    const char* name;
    unsigned short columns;
    const char* line;  // the pattern of every line drawn
};

// In a narrow terminal the line stays within its width, less the last
// column: the bar shrinks, and in a narrower one goes.
TEST(Progress, FitsTheTerminalsWidth) {
    const WidthCase cases[] = {
        {"FullBar", 80, R"(\d:\d\d:\d\d / 1:01:31 \[[#-]{30}\])"},
        {"ShorterBar", 30, R"(\d:\d\d:\d\d / 1:01:31 \[[#-]{9}\])"},
        {"NoBar", 20, R"(\d:\d\d:\d\d / 1:01:31)"},
    };
    for (const WidthCase& c : cases) {
        Sandbox box;
        box.write("s.txt", longSession());
        RunningPlayer::Options options;
        options.stderrOnTerminal = true;
        options.terminalColumns = c.columns;
        RunningPlayer player({"-q", "-W", "--threads", "1", "s.txt"}, box.work(), options);
        std::this_thread::sleep_for(2000ms);
        player.signal(SIGINT);
        ASSERT_EQ(player.wait(), 130) << c.name;
        Drawn drawn;
        ASSERT_TRUE(parse(player.err(), c.line, drawn)) << c.name;
        ASSERT_FALSE(drawn.lines.empty()) << c.name;
        for (const std::string& line : drawn.lines) EXPECT_LT(line.size(), c.columns) << c.name;
        EXPECT_TRUE(drawn.cleared) << c.name;
    }
}

// The WAV stream into a pipe whose reader goes away: the broken pipe ends
// the run, as it ends any writer, and the line goes with it.
TEST(Progress, BrokenPipeClearsTheLine) {
    Sandbox box;
    box.write("s.txt", longSession());
    int pipeEnds[2];
    // Neither end is inherited as it is: the child gets the writing end as
    // its standard output alone.
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    RunningPlayer::Options options;
    options.stderrOnTerminal = true;
    options.stdoutDescriptor = pipeEnds[1];
    RunningPlayer player({"-q", "--threads", "1", "-o", "-", "s.txt"}, box.work(), options);
    close(pipeEnds[1]);
    // Read for a while, long enough for the line to show, then go away.
    const auto until = std::chrono::steady_clock::now() + 2000ms;
    char buf[65536];
    while (std::chrono::steady_clock::now() < until && read(pipeEnds[0], buf, sizeof buf) > 0) {
    }
    close(pipeEnds[0]);
    ASSERT_EQ(player.wait(), 128 + SIGPIPE);
    Drawn drawn;
    ASSERT_TRUE(parse(player.err(), R"(\d:\d\d:\d\d / 1:01:31 \[[#-]{30}\])", drawn));
    ASSERT_FALSE(drawn.lines.empty()) << player.err();
    EXPECT_TRUE(drawn.cleared) << player.err();
}

// Playing in real time and stopped by Ctrl-C: the line goes, and the
// terminal is left as it was.
TEST(Progress, LivePlaybackStoppedClearsTheLine) {
    JackServer server;
    if (!server.running()) GTEST_SKIP() << "jackd did not start, no sound server to play on: " << server.failure();
    Sandbox box;
    box.write("s.txt", "1 0 200+10/30\n1 30000 -\n");
    RunningPlayer player({"s.txt"}, box.work(), {server.environment((box.work() / ".." / "jack.conf").string()), true});
    std::this_thread::sleep_for(2500ms);
    player.signal(SIGINT);
    ASSERT_EQ(player.wait(), 130);

    Drawn drawn;
    ASSERT_TRUE(parse(player.err(), R"(00:0\d / 00:30 \[[#-]{30}\])", drawn));
    ASSERT_GE(drawn.lines.size(), 2u) << player.err();
    EXPECT_LT(elapsed(drawn.lines.front()), elapsed(drawn.lines.back()));
    EXPECT_TRUE(drawn.cleared);
}

}  // namespace
}  // namespace player_test
