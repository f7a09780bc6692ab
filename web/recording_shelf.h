// The recordings that the page has given one engine instance, by the name
// the session writes: their 16-bit frames, decoded by the codec module from
// the files the user gave, or why a file could not be played. The session's
// load takes them from here as the player takes its files from disk.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "session_load.h"

namespace studio {

class RecordingShelf {
public:
    // Room for the `frames` frames of `channels` (1 or 2) samples of the
    // recording `name`, which the page fills; replaces what the name had.
    int16_t* give(const std::string& name, int channels, int32_t frames);

    // The name's file could not be played: `message` is the player's
    // message before the event line, which the load puts after it.
    void refuse(const std::string& name, std::string message);

    // What the load of a session gets for the recording `name` of the event
    // line `line`: its frames, the message of a file that could not be
    // played, or, for a name the page has not given, the player's message
    // for a file that is not there, with the name kept as asked().
    player::SuppliedRecording supply(const std::string& name, const std::string& line);

    // The name of the recording that the last load asked for and had not
    // been given; empty when it was given all it asked for.
    const std::string& asked() const { return asked_; }
    void forgetAsked() { asked_.clear(); }

private:
    struct Shelved {
        std::vector<int16_t> samples;
        int channels = 0;
        int32_t frames = 0;
        std::string refusal;
    };
    std::map<std::string, Shelved> shelved_;
    std::string asked_;
};

}  // namespace studio
