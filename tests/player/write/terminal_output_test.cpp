// No binary sound into a terminal: a WAV stream whose way leads to one is
// refused before anything is read or written.
#include <gtest/gtest.h>

#include <string>

#include "player_run.h"
#include "running_player.h"

namespace player_test {
namespace {

constexpr const char* session = "1 0 200+10/30\n";

// Standard output is the terminal; the message goes to standard error, and
// the terminal receives nothing at all.
TEST(TerminalOutput, StreamOnStandardOutputIsRefused) {
    Sandbox box;
    box.write("s.txt", session);
    RunningPlayer::Options options;
    options.stdoutOnTerminal = true;
    RunningPlayer player({"-W", "-o", "-", "s.txt"}, box.work(), options);
    EXPECT_EQ(player.wait(), 1);
    EXPECT_EQ(player.err(), "Can't write binary sound data into a terminal: standard output\n");
    EXPECT_EQ(player.out(), "");
    EXPECT_FALSE(box.exists("out.wav"));
}

// The process's own terminal by its name.
TEST(TerminalOutput, NamedTerminalIsRefused) {
    Sandbox box;
    box.write("s.txt", session);
    RunningPlayer::Options options;
    options.stderrOnTerminal = true;
    RunningPlayer player({"-o", "/dev/tty", "s.txt"}, box.work(), options);
    EXPECT_EQ(player.wait(), 1);
    // The terminal turns each line feed into CR LF.
    EXPECT_EQ(player.err(), "Can't write binary sound data into a terminal: /dev/tty\r\n");
    EXPECT_EQ(player.out(), "");
}

}  // namespace
}  // namespace player_test
