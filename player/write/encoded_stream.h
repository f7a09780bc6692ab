// Encoding the session's frames into one compressed file on a stdio stream:
// FLAC, Ogg Vorbis, Ogg Opus or MP3 through libsndfile, with the resampler
// in front for a format that cannot hold 44100 frames per second. The
// player's writer feeds it from its encoder thread; the studio's codec
// module feeds it in the page, so that both write the same files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "output_format.h"

struct sf_private_tag;

namespace player {

class Resampler;

// The name of a compressed format as messages give it ("FLAC", "Ogg
// Vorbis", "Opus", "MP3").
const char* encodingName(OutputFormat format);

// Whether the libsndfile linked has an encoder for `format`.
bool encodingAvailable(OutputFormat format);

// How the encoding of a file ended.
struct EncodedOutcome {
    enum End { written, writeFailed, closeFailed } end = written;
    int reason = 0;  // errno of the failure; 0 when there is none to give
};

class EncodedFile {
public:
    // Runs `mend` (the cutting back of a file after a failed write), where
    // the caller may keep it from being interrupted.
    using MendGuard = std::function<void(const std::function<void()>& mend)>;

    // Starts encoding in `format` onto `file`, a stream open for writing
    // and reading at its start, which this object closes. `pieceFrames` is
    // the most frames that one encode() is given. When libsndfile refuses
    // the format, the error "Can't encode NAME: REASON" is fatal.
    EncodedFile(std::FILE* file, const char* name, OutputFormat format, int32_t pieceFrames,
                MendGuard guard = [](const std::function<void()>& mend) { mend(); });
    ~EncodedFile();
    EncodedFile(const EncodedFile&) = delete;
    EncodedFile& operator=(const EncodedFile&) = delete;

    // The next frames of the session, interleaved 16-bit stereo; false when
    // they could not be encoded or written.
    bool encode(const int16_t* samples, int32_t frames);

    // Ends the file after the frames encoded: what the resampler still holds
    // (unless writing failed already), the encoder's last frames and the
    // headers that count them, and closes the stream. After a failed write
    // the file is cut back to its last whole frame or page, and its headers
    // made to say so (where the stream is a file of the system's).
    EncodedOutcome close(bool writingFailed);

    // Where each write of a FLAC encoder ended in the file, in order: the
    // ends of its metadata blocks and of its frames (it writes each whole,
    // in one call). A header written back at the end adds none.
    const std::vector<uint64_t>& writeEnds() const { return stream_.writeEnds; }

    // The file's stream: the first failed write or seek is remembered with
    // its reason, and the end of every write is kept for FLAC, where a
    // frame ends.
    struct Stream {
        std::FILE* file = nullptr;
        bool failed = false;
        int reason = 0;   // errno of the first failure
        uint64_t at = 0;  // where the next write goes
        bool keepsWriteEnds = false;
        std::vector<uint64_t> writeEnds;

        void fail();
    };

private:
    static constexpr std::size_t bufferSize = std::size_t{1} << 16;

    bool writeFloats(const float* samples, int32_t frames);
    void cutBack();

    OutputFormat format_;
    bool floatSamples_;
    MendGuard guard_;
    // Declared before the stream, which is closed before it goes.
    std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(bufferSize);
    Stream stream_;
    sf_private_tag* sound_ = nullptr;
    std::unique_ptr<Resampler> resampler_;
    std::vector<float> floats_;
};

}  // namespace player
