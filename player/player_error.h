// The player's fatal error reporter.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define PLAYER_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define PLAYER_PRINTF(fmt_index, first_arg)
#endif

namespace player {

// Prints the message, formatted as printf does, and one line feed on
// standard error, then ends the process with exit status 1 through exit(),
// which flushes and closes every open file. Every message of the player is
// fatal and goes through here.
[[noreturn]] void error(const char* format, ...) PLAYER_PRINTF(1, 2);

}  // namespace player
