// The formats of the file that -W writes.
#pragma once

namespace player {

enum class OutputFormat {
    wav,     // 16-bit PCM behind a 44-byte header (wav_file.h)
    flac,    // lossless: decodes to exactly the WAV's frames
    vorbis,  // Ogg Vorbis
    opus,    // Ogg Opus, at 48000 frames per second
    mp3,     // MPEG-1 Layer III
};

}  // namespace player
