// The recordings a session names, each given to the context once.
#include "recording_beds.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace player {

namespace {

// Only `text` is folded, so `ending` must be given in lower case. A text no longer than the ending
// fails: a bare ".wav" names no recording.
bool endsWithFolded(std::string_view text, std::string_view ending) {
    if (text.size() <= ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

}  // namespace

std::optional<std::string> recordingName(std::string_view spec) {
    // The last slash splits the spec, so folders stay in the name: "sea/Rain.WAV/20" gives
    // "sea/Rain.WAV", its case kept.
    const std::size_t slash = spec.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view name = spec.substr(0, slash);
    for (const std::string_view ending : {".wav", ".flac", ".ogg", ".opus", ".mp3"})
        if (endsWithFolded(name, ending)) return std::string(name);
    return std::nullopt;
}

std::optional<std::string> RecordingBeds::prepare(const std::string& spec, const std::string& line) {
    const std::optional<std::string> name = recordingName(spec);
    if (!name || given_.count(*name) != 0) return std::nullopt;
    // Without a supplier, the engine refuses the recording it does not have.
    if (supplier_) {
        SuppliedRecording supplied = supplier_(*name, line);
        if (!supplied.refusal.empty()) return std::move(supplied.refusal);
        // A null result means the recording was accepted; otherwise the message is copied into the
        // returned string before `owned` frees it.
        if (char* message = tono_recording(ctx_, name->c_str(), supplied.samples, supplied.frames, supplied.channels)) {
            const std::unique_ptr<char, decltype(&std::free)> owned(message, &std::free);
            return "Invalid line: " + std::string(message);
        }
    }
    // Reached only when nothing was refused, so a recording that failed is tried again at its next
    // mention.
    given_.insert(*name);
    names_.push_back(*name);
    return std::nullopt;
}

}  // namespace player
