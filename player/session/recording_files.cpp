// The player's recordings, decoded once for the whole process.
#include "recording_files.h"

#include <filesystem>
#include <map>
#include <memory>

#include "recording_decoder.h"
#include "session_time.h"
#include "standard_stream.h"

namespace player {

namespace {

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

std::string recordingPath(const std::string& name, const char* sessionName) {
    const std::filesystem::path path(name);
    if (path.is_absolute() || isStandardStream(sessionName)) return name;
    return (std::filesystem::path(sessionName).parent_path() / path).string();
}

RecordingSupplier recordingFilesOf(const char* sessionName) {
    return [sessionName](const std::string& name, const std::string& line) {
        const std::string path = recordingPath(name, sessionName);
        auto& slot = decodedFiles()[fileKey(path)];
        if (slot == nullptr)
            slot = std::make_unique<const DecodedRecording>(decodeRecording(path, name, line, framesPerSecond));
        SuppliedRecording supplied;
        supplied.samples = slot->samples.data();
        supplied.frames = slot->frames;
        supplied.channels = slot->channels;
        return supplied;
    };
}

}  // namespace player
