// A session's text, line by line.
#include "session_lines.h"

namespace player {

bool SessionLines::readRun() {
    run_.clear();
    char chunk[4096];
    for (;;) {
        // Stops before a line feed, at the end of the text or with the
        // chunk full; fails when it takes nothing.
        in_.get(chunk, sizeof chunk, '\n');
        run_.append(chunk, static_cast<std::size_t>(in_.gcount()));
        if (in_.bad()) return false;
        if (run_.size() > maxLineBytes) {
            tooLong_ = true;
            return false;
        }
        if (in_.eof()) {
            runEndsInLineFeed_ = false;
            return !run_.empty();
        }
        in_.clear();
        const std::istream::int_type next = in_.peek();
        if (next == '\n') {
            in_.ignore();
            runEndsInLineFeed_ = true;
            return true;
        }
        if (in_.bad()) return false;
        if (in_.eof()) {
            runEndsInLineFeed_ = false;
            return true;
        }
    }
}

bool SessionLines::readLine(std::string& line) {
    if (!runPending_) {
        if (!readRun()) return false;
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
    // line feed after it, or alone at the end of the text.
    if (used_ == run_.size()) runPending_ = false;
    return true;
}

}  // namespace player
