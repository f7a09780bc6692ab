// The recordings a session names, decoded once for the whole process.
#include "recording_beds.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "arguments.h"
#include "player_error.h"
#include "recording_file.h"
#include "session_time.h"

namespace player {

namespace {

bool endsWithFolded(std::string_view text, std::string_view ending) {
    if (text.size() <= ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// Every file decoded so far, by the path it was found at: what two names of
// one file, or several contexts, share. Never released: a context may still
// be rendering on the audio thread while the process exits after a message.
std::map<std::string, std::unique_ptr<const DecodedRecording>>& decodedFiles() {
    static auto* files = new std::map<std::string, std::unique_ptr<const DecodedRecording>>;
    return *files;
}

// The path a file is known by, whatever name led to it.
std::string fileKey(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, failed);
    return failed ? path : canonical.string();
}

}  // namespace

std::optional<std::string> recordingName(std::string_view spec) {
    const std::size_t slash = spec.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view name = spec.substr(0, slash);
    for (const std::string_view ending : {".wav", ".flac", ".ogg", ".opus", ".mp3"})
        if (endsWithFolded(name, ending)) return std::string(name);
    return std::nullopt;
}

std::string recordingPath(const std::string& name, const char* sessionName) {
    const std::filesystem::path path(name);
    if (path.is_absolute() || isStandardStream(sessionName)) return name;
    return (std::filesystem::path(sessionName).parent_path() / path).string();
}

void RecordingBeds::prepare(const std::string& spec, const std::string& line) {
    const std::optional<std::string> name = recordingName(spec);
    if (!name || given_.count(*name) != 0) return;
    const std::string path = recordingPath(*name, sessionName_);
    auto& slot = decodedFiles()[fileKey(path)];
    if (slot == nullptr)
        slot = std::make_unique<const DecodedRecording>(decodeRecording(path, *name, line, sampleRate));
    if (char* message = tono_recording(ctx_, name->c_str(), slot->samples.data(), slot->frames, slot->channels)) {
        const std::unique_ptr<char, decltype(&std::free)> owned(message, &std::free);
        error("Invalid line: %s", message);
    }
    given_.insert(*name);
}

}  // namespace player
