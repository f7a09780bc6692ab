// The recordings a session names, each given to the context once.
#include "named_recordings.h"

#include <cstdlib>
#include <memory>

#include "integer_reader.h"

namespace player {

std::optional<std::string> recordingName(const std::string& spec) {
    // The engine's own rule, so that the recordings given are exactly those
    // its spec texts will ask for.
    const char* name = nullptr;
    const std::size_t length = tono_spec_recording(spec.c_str(), &name);
    if (length == 0) return std::nullopt;
    return std::string(name, length);
}

std::optional<std::string> blankPathRefusal(const std::string& line) {
    const char* p = line.c_str();
    if (!readInteger(p).found || !readInteger(p).found) return std::nullopt;
    skipWhite(p);
    if (*p == '~') ++p;
    std::string rest(p);
    while (!rest.empty() && isWhite(rest.back())) rest.pop_back();
    const std::size_t slash = rest.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    // The same text with its blanks filled (and those before the "/" left
    // out) is a recording's by the engine's own rule exactly when the path's
    // blanks are all that stand in its way.
    std::string name = rest.substr(0, slash);
    const std::size_t length = name.size();
    while (!name.empty() && isWhite(name.back())) name.pop_back();
    bool blanks = name.size() < length;
    for (char& c : name)
        if (isWhite(c)) {
            c = '_';
            blanks = true;
        }
    if (!blanks || !recordingName(name + rest.substr(slash))) return std::nullopt;
    return "Invalid line: Bad recording spec, a recording's path cannot hold blanks";
}

std::optional<std::string> RecordingBeds::prepare(const std::string& spec, const std::string& line) {
    const std::optional<std::string> name = recordingName(spec);
    if (!name || given_.count(*name) != 0) return std::nullopt;
    // Without a supplier, the engine refuses the recording it does not have.
    if (supplier_) {
        SuppliedRecording supplied = supplier_(*name, line);
        if (!supplied.refusal.empty()) return std::move(supplied.refusal);
        if (char* message = tono_recording(ctx_, name->c_str(), supplied.samples, supplied.frames, supplied.channels)) {
            const std::unique_ptr<char, decltype(&std::free)> owned(message, &std::free);
            return "Invalid line: " + std::string(message);
        }
    }
    given_.insert(*name);
    names_.push_back(*name);
    return std::nullopt;
}

}  // namespace player
