// Refusals before anything is written.
#include "output_guard.h"

#include <string>

#include "output_terminal.h"
#include "player_error.h"
#include "same_file.h"
#include "standard_stream.h"

namespace player {

namespace {

// Compares the files a run would write with those it reads, by file identity rather than spelling,
// and ends the run through error() on a match. One pass needs only the run's own file names, the
// other also the paths of the recordings. A "-" stands for descriptor 0 on the reading side and 1
// on the writing side.
constexpr int standardInput = 0;
constexpr int standardOutput = 1;

// The session file as messages name it.
std::string sessionText(const char* fileName) {
    return isStandardStream(fileName) ? std::string("on standard input") : fileName;
}

// With "-" on both sides this compares descriptors 1 and 0, so a shell redirecting both to one
// file is caught; pipes and terminals never match, as sameFile accepts regular files only.
void refuseOverSession(const char* what, const char* name, const char* session) {
    if (sameFile({name, standardOutput}, {session, standardInput}))
        error("Can't write %s: it is the session file %s", what, sessionText(session).c_str());
}

}  // namespace

void refuseUnsafeOutput(const RunFiles& files) {
    if (files.output != nullptr) {
        const std::string what = isStandardStream(files.output) ? "standard output" : files.output;
        refuseOverSession(what.c_str(), files.output, files.session);
        if (isTerminalOutput(files.output)) error("Can't write binary sound data into a terminal: %s", what.c_str());
    }
    if (files.plot != nullptr && !isStandardStream(files.plot)) {
        const std::string what = std::string("plot file ") + files.plot;
        refuseOverSession(what.c_str(), files.plot, files.session);
        // Neither file need exist yet: new files "a.wav" and "./a.wav" have no identity for
        // sameFile to compare, but samePlace resolves both to one destination.
        if (files.output != nullptr && !isStandardStream(files.output) && samePlace(files.plot, files.output))
            error("Can't write %s: it is the sound file %s", what.c_str(), files.output);
    }
}

void refuseOutputOverRecordings(const RunFiles& files, const std::vector<std::string>& names,
                                const std::vector<std::string>& paths) {
    // Ends at the shorter list, so names[i] and paths[i] both exist.
    for (std::size_t i = 0; i < names.size() && i < paths.size(); ++i) {
        const FileRef recording{paths[i].c_str(), standardInput};
        if (files.output != nullptr && sameFile({files.output, standardOutput}, recording)) {
            const std::string what = isStandardStream(files.output) ? "standard output" : files.output;
            error("Can't write %s: it is the recording %s that the session plays", what.c_str(), names[i].c_str());
        }
        if (files.plot != nullptr && !isStandardStream(files.plot) &&
            sameFile({files.plot, standardOutput}, recording))
            error("Can't write plot file %s: it is the recording %s that the session plays", files.plot,
                  names[i].c_str());
    }
}

}  // namespace player
