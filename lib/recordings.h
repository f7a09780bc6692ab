// The recordings a context has been given by name: the frames a recording
// voice plays, each shared by every voice and channel that names it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zoverar {

// One recording, looped without a click: its frames play from the first to
// the last. A recording whose end joins its start loops at its own length
// (`fade` is 0); any other has its final `fade` frames crossfaded into its
// first `fade` frames, and after the last frame it goes on at frame
// `fade`, so that the crossfade has already played what it skips. Frames
// before `tail_start` are the caller's own; the crossfaded ones are kept
// here.
struct recording {
    std::string name;
    const int16_t* frames;    // the caller's, `channels` samples a frame
    uint32_t length;          // frames in all, at least 1
    uint32_t fade;            // frames crossfaded at the seam
    uint32_t tail_start;      // length - fade: the first crossfaded frame
    int channels;             // 1 (both ears alike) or 2
    std::vector<int16_t> tail;  // frames tail_start..length, crossfaded

    // The frame that plays `count` frames after frame `from`, in closed form.
    uint32_t advance(uint32_t from, uint32_t count) const {
        const uint64_t to = static_cast<uint64_t>(from) + count;
        if (to < length) return static_cast<uint32_t>(to);
        const uint64_t loop = length - fade;
        return static_cast<uint32_t>(fade + (to - fade) % loop);
    }
};

// Whether `path` names a recording: at least one character, then one of the
// file name endings .wav .flac .ogg .opus .mp3 in any case.
bool is_recording_name(std::string_view path);
// Whether `path` ends as a recording's name does, blanks or not.
bool has_recording_ending(std::string_view path);

// A context's recordings by name. Recordings stay until the context ends,
// so that a voice may hold a plain pointer to its own.
class recording_store {
public:
    // Adds a recording; returns a malloc'ed message, or null.
    char* add(const char* name, const int16_t* frames, int32_t count, int channels, double rate);
    // The recording of that name, or null.
    const recording* find(std::string_view name) const;

private:
    std::unordered_map<std::string, std::unique_ptr<recording>> by_name_;
};

}  // namespace zoverar
