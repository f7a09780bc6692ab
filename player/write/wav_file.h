// Writing the sequence to a WAV file ("out.wav" unless another is named):
// 16-bit stereo PCM at 44100 frames per second behind a 44-byte RIFF/WAVE
// header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "wav_header.h"
#include "zoverar.h"

namespace player {

// One WAV file being written, front to back: its stream, and what it takes
// to mend the file after a failure.
class WavWriter {
public:
    // Creates the file `name`, "-" for standard output; a file that cannot
    // be created is fatal ("Can't create NAME"). With `givesReasons`, every
    // failure's message names the file and gives the system's reason
    // ("Can't create NAME: REASON", "Write error on NAME: REASON"); out.wav,
    // when no file was named, keeps its plain messages. A writer let go
    // without close() closes its file without a word, as after a fatal
    // message.
    explicit WavWriter(const char* name, bool givesReasons = false);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Writes the 44-byte header for a session of `frames` frames, every
    // number little-endian; a failure is fatal, as a failed write() is. In a
    // regular file it claims no frame at first, and grows with the frames
    // written (claimFramesWritten); on a stream it gives the whole length at
    // once.
    void writeHeader(int32_t frames);

    // Writes `len` bytes as one item; false when they did not all go out,
    // also when a stop interrupted a write that blocked (stopped()).
    bool write(const void* buf, int32_t len);

    // Whether a stop signal cut a write short: the output then ends as at
    // any stop, not as after a failure.
    bool stopped() const { return stopped_; }

    // Makes a growing header claim the `frames` frames now in the file;
    // false when the header could not be rewritten.
    bool claimFramesWritten(uint32_t frames);

    // Ends the run after a failed write ("Write error"), once the file has
    // been cut back to the whole frames it holds and its header made to say
    // so.
    [[noreturn]] void fail();

    // Makes the file end after its header and `frames` frames (no more than
    // it holds), and its header say so. Standard output, a file that is not
    // a regular one and a file whose header is incomplete stay as they are.
    void endAt(uint32_t frames);

    // Flushes and closes the file; a failure of either is fatal ("Write
    // failed in close").
    void close();

private:
    std::optional<uintmax_t> mendableSize() const;
    void endAtWhatWasWritten();

    std::FILE* out_ = nullptr;
    // The file as messages name it, and whether they give the reasons.
    std::string name_;
    bool givesReasons_ = false;
    // errno of the first failed write; 0 when there was none to give.
    int reason_ = 0;
    // For mending the file after a failed write; empty for standard output,
    // which is left as it is.
    std::filesystem::path path_;
    // The length of the whole session, which the finished file's header
    // gives.
    uint32_t declaredFrames_ = 0;
    // Whether the header grows with the file: a regular file's header always
    // claims just the frames that have reached it, so that a process killed
    // mid-write leaves a file that is true to itself. Standard output and
    // other streams, which cannot be rewritten, get the whole length at once.
    bool growingHeader_ = false;
    bool stopped_ = false;
};

// Creates the file `name` ("-" for standard output) and renders the
// context's frames 0 to frames - 1 into it, front to back, rendered by
// `threads` threads (0: one per core it may run on) into a fixed set of
// buffers and written in time order. A length the header cannot describe is
// refused before the file is touched, its message ending in
// `tooLongAdvice`. In a regular file the header claims, at every moment,
// only the frames already in the file: it is rewritten after each piece of
// samples, so that a process killed at any point leaves a file true to its
// header; the finished file is the same as one written in a single pass.
// Every failure is fatal; with `givesReasons` its message names the file
// and gives the reason, as for a file that -o names. A stop signal
// (stop_signal.h) ends the render between blocks, or the open or write it
// interrupts where one blocks (a FIFO nobody reads, a pipe whose reader
// stopped reading): the file then holds the whole frames written so far,
// its header says so, and the process ends with the signal's status. Shows a progress
// line on a terminal when the render takes longer than a second.
void writeWavFile(tono_ctx* ctx, int32_t frames, const char* name = "out.wav", unsigned threads = 0,
                  const char* tooLongAdvice = "", bool givesReasons = false);

}  // namespace player
