// The player's recordings: the files a session names, found beside it and
// decoded once for the whole process.
#pragma once

#include <string>

#include "session_load.h"

namespace player {

// Where a recording's name leads: an absolute name as it is, a relative one
// from the session file's folder, or from the working directory for a
// session read from standard input ("-").
std::string recordingPath(const std::string& name, const char* sessionName);

// Supplies the recordings of the session file `sessionName`, which must
// outlive the supplier, by decoding the files their names lead to. A file
// that cannot be decoded is fatal, with its message.
RecordingSupplier recordingFilesOf(const char* sessionName);

}  // namespace player
