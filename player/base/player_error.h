// The player's reporter of messages and warnings.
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

// Prints a warning, formatted as printf does, and one line feed on standard
// error, and goes on. Every warning of the player goes through here, so that
// it stands on a line of its own too.
void warn(const char* format, ...) PLAYER_PRINTF(1, 2);

// Sets what runs right before a message is printed (null for nothing): a
// progress line on the terminal is cleared there, so that the message
// stands on a line of its own.
void setBeforeMessage(void (*hook)());

}  // namespace player
