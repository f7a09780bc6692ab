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
        if (args.writeFile && !isStandardStream(args.outputName) && samePlace(args.plotFile, args.outputName))
            error("Can't write %s: it is the sound file %s", what.c_str(), args.outputName);
    }
}

void refuseOutputOverRecordings(const Arguments& args, const std::vector<std::string>& names,
                                const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < names.size() && i < paths.size(); ++i) {
        const FileRef recording{paths[i].c_str(), standardInput};
        if (args.writeFile && sameFile({args.outputName, standardOutput}, recording)) {
            const std::string what = isStandardStream(args.outputName) ? "standard output" : args.outputName;
            error("Can't write %s: it is the recording %s that the session plays", what.c_str(), names[i].c_str());
        }
        if (args.plotFile != nullptr && !isStandardStream(args.plotFile) &&
            sameFile({args.plotFile, standardOutput}, recording))
            error("Can't write plot file %s: it is the recording %s that the session plays", args.plotFile,
                  names[i].c_str());
    }
}

}  // namespace player
