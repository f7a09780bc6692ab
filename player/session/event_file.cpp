// Opening an event file for reading.
#include "event_file.h"

#include <iostream>

#include "standard_stream.h"

namespace player {

namespace {

// The player reads standard input only through the C++ stream, so it need
// not be kept in step with C's stdio, which is much slower. Let go before
// the stream's buffer is taken: letting go gives the stream a new one.
std::istream& unsyncedStandardInput() {
    std::ios::sync_with_stdio(false);
    return std::cin;
}

}  // namespace

// Binary mode, so that no platform translates line ends behind our back:
// carriage returns are handled as the lines are read, the same everywhere.
EventFile::EventFile(const char* name) : source_(isStandardStream(name) ? unsyncedStandardInput() : file_) {
    if (!isStandardStream(name)) file_.open(name, std::ios::in | std::ios::binary);
}

}  // namespace player
