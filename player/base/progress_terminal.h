// What the progress line asks of the terminal on standard error, and how it
// is blanked when a broken pipe ends the process.
#pragma once

#include <cstddef>

namespace player {

bool standardErrorIsTerminal();

// The columns of the terminal on standard error; 0 when it does not say.
int terminalColumns();

// From now on a broken pipe blanks the line before it ends the process, as
// long as nothing else has taken that signal. Nothing to do where a broken
// pipe is no signal.
void blankLineOnBrokenPipe();

// The length of the line shown now, which a broken pipe blanks; 0 for none.
void lineShownIs(std::size_t columns);

}  // namespace player
