// Handing the rendered frames to an encoder that runs on a thread of its
// own: the render goes on while the frames before are being encoded.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace player {

class EncoderThread {
public:
    // Takes `frames` interleaved 16-bit stereo frames in the machine's byte
    // order; false when they could not be encoded.
    using Encode = std::function<bool(const int16_t* samples, int32_t frames)>;

    // Starts the thread, which calls `encode` for every piece handed over, in
    // order. The queue holds `depth` pieces of up to `pieceFrames` frames
    // (at least 1 each): hand() waits while it is full, and only then.
    EncoderThread(Encode encode, int32_t pieceFrames, std::size_t depth = 4);
    // Finishes, as finish() does.
    ~EncoderThread();
    EncoderThread(const EncoderThread&) = delete;
    EncoderThread& operator=(const EncoderThread&) = delete;

    // Copies `len` bytes of 16-bit little-endian stereo frames into the
    // queue, in pieces of at most `pieceFrames` frames. After a failure,
    // what is handed over is dropped.
    void hand(const void* bytes, int32_t len);

    // Whether encode() has returned false; from then on nothing more is
    // encoded.
    bool failed() const;

    // Waits until every piece handed over has been encoded (or dropped after
    // a failure), then ends the thread. Nothing may be handed over after.
    void finish();

private:
    struct Piece {
        std::vector<int16_t> samples;
        int32_t frames = 0;
    };
    void run();

    Encode encode_;
    int32_t pieceFrames_;
    std::vector<Piece> queue_;  // a ring: pieces [head_, head_ + count_)
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool finishing_ = false;
    bool failed_ = false;
    mutable std::mutex mutex_;
    std::condition_variable space_;  // the render waits for a free piece
    std::condition_variable work_;   // the encoder waits for a full one
    std::thread thread_;
};

}  // namespace player
