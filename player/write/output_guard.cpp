// Refusals before anything is written.
#include "output_guard.h"

#include <string>

#include "output_terminal.h"
#include "player_error.h"
#include "same_file.h"

namespace player {

namespace {

constexpr int standardInput = 0;
constexpr int standardOutput = 1;

// The session file as messages name it.
std::string sessionText(const char* fileName) {
    return isStandardStream(fileName) ? std::string("on standard input") : fileName;
}

void refuseOverSession(const char* what, const char* name, const Arguments& args) {
    if (sameFile({name, standardOutput}, {args.fileName, standardInput}))
        error("Can't write %s: it is the session file %s", what, sessionText(args.fileName).c_str());
}

}  // namespace

void refuseUnsafeOutput(const Arguments& args) {
    if (args.writeFile) {
        const std::string what = isStandardStream(args.outputName) ? "standard output" : args.outputName;
        refuseOverSession(what.c_str(), args.outputName, args);
        if (isTerminalOutput(args.outputName)) error("Can't write binary sound data into a terminal: %s", what.c_str());
    }
    if (args.plotFile != nullptr && !isStandardStream(args.plotFile)) {
        const std::string what = std::string("plot file ") + args.plotFile;
        refuseOverSession(what.c_str(), args.plotFile, args);
    }
}

}  // namespace player
