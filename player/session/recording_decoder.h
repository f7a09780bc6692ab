// Reading a recording for the recording voice: decoded whole to 16-bit
// frames at the player's rate, resampled when the file has another rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace player {

// The longest recording the player decodes, at 44100 frames per second: an
// hour, 635 MB of stereo frames whatever the file's sample type, as every
// recording is held as 16-bit frames.
inline constexpr int64_t maxRecordingFrames = int64_t{60} * 60 * 44100;

struct DecodedRecording {
    std::vector<int16_t> samples;  // `channels` interleaved samples a frame
    int channels = 0;              // 1 or 2
    int32_t frames = 0;
};

// Whether this player was built with the decoders; one without them
// refuses every recording with a message.
bool recordingsBuiltIn();

// Decodes the file at `path` at `toRate` frames per second. `shown` is the
// name as the session wrote it and `line` the event line, both for the
// messages: a file that is no regular file (a pipe or a device, which
// could keep the load waiting), cannot be opened, is not sound, holds no
// frames, has more than two channels, or is longer than maxRecordingFrames
// is fatal, with one message of the player's (the decoders say nothing on
// the terminal). Samples past full scale are held to it; samples finer
// than 16 bits are reduced with dither.
DecodedRecording decodeRecording(const std::string& path, const std::string& shown, const std::string& line,
                                 double toRate);

// The same for a file's `size` bytes held in memory, for a front end that
// has a recording's bytes rather than a path to it (the studio in a
// browser): every message as for a file, but for those that only a path
// can cause.
DecodedRecording decodeRecordingBytes(const unsigned char* bytes, std::size_t size, const std::string& shown,
                                      const std::string& line, double toRate);

}  // namespace player
