// The recordings given to one engine instance.
#include "recording_shelf.h"

#include <algorithm>

namespace studio {

int16_t* RecordingShelf::give(const std::string& name, int channels, int32_t frames) {
    Shelved& shelved = shelved_[name];
    shelved.channels = std::clamp(channels, 1, 2);
    shelved.frames = std::max(frames, int32_t{0});
    shelved.refusal.clear();
    shelved.samples.assign(static_cast<std::size_t>(shelved.frames) * static_cast<std::size_t>(shelved.channels), 0);
    // Never a null pointer, even for no frames at all.
    if (shelved.samples.capacity() == 0) shelved.samples.reserve(1);
    return shelved.samples.data();
}

void RecordingShelf::refuse(const std::string& name, std::string message) {
    Shelved& shelved = shelved_[name];
    shelved = Shelved{};
    shelved.refusal = std::move(message);
}

player::SuppliedRecording RecordingShelf::supply(const std::string& name, const std::string& line) {
    player::SuppliedRecording supplied;
    const auto found = shelved_.find(name);
    if (found == shelved_.end()) {
        // As the player says of a file that is not where the session says.
        asked_ = name;
        supplied.refusal = "Can't open recording " + name + ": No such file or directory: " + line;
        return supplied;
    }
    const Shelved& shelved = found->second;
    if (!shelved.refusal.empty()) {
        // The player's messages of a recording end with its event line.
        const std::string& message = shelved.refusal;
        const bool beforeLine = message.size() >= 2 && message.compare(message.size() - 2, 2, ": ") == 0;
        supplied.refusal = beforeLine ? message + line : message;
        return supplied;
    }
    supplied.samples = shelved.samples.data();
    supplied.frames = shelved.frames;
    supplied.channels = shelved.channels;
    return supplied;
}

}  // namespace studio
