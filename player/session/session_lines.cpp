// A session's text, line by line.
#include "session_lines.h"

namespace player {

bool SessionLines::readLine(std::string& line) {
    if (!runPending_) {
        // getline stops at a line feed, which it takes off, or at the end of
        // the text, which then also sets eof.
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
    // line feed after it, or alone at the end of the text.
    if (used_ == run_.size()) runPending_ = false;
    return true;
}

}  // namespace player
