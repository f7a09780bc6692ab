// Reading an event file line by line.
#include "event_file.h"

#include <iostream>

#include "arguments.h"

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
// carriage returns are handled in readLine, the same everywhere.
EventFile::EventFile(const char* name)
    : source_(isStandardStream(name) ? unsyncedStandardInput() : file_), text_(source_.rdbuf()), in_(&text_) {
    if (!isStandardStream(name)) file_.open(name, std::ios::in | std::ios::binary);
}

bool EventFile::readLine(std::string& line) {
    if (!runPending_) {
        // getline stops at a line feed, which it takes off, or at the end of
        // the file, which then also sets eof.
        if (!std::getline(in_, run_)) return false;
        runEndsInLineFeed_ = !in_.eof();
        used_ = 0;
        runPending_ = true;
    }
    const std::size_t cr = run_.find('\r', used_);
    if (cr == std::string::npos) {
        line.assign(run_, used_);
        if (runEndsInLineFeed_) line.push_back('\n');
        runPending_ = false;
        return true;
    }
    line.assign(run_, used_, cr - used_);
    line.push_back('\n');
    used_ = cr + 1;
    // A carriage return last in the run ends the line together with the
    // line feed after it, or alone at the end of the file.
    if (used_ == run_.size()) runPending_ = false;
    return true;
}

}  // namespace player
