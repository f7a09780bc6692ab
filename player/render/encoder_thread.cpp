// The render's hand-over to the encoder thread: a ring of piece buffers,
// filled on the render's writing thread and emptied by the encoder.
#include "encoder_thread.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "sample_frame.h"
#include "worker_signals.h"

namespace player {

namespace {

// The render hands out little-endian samples; the encoder takes them in the
// machine's order.
void fromLittleEndian(int16_t* samples, const unsigned char* bytes, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(samples, bytes, count * sizeof(int16_t));
    } else {
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    }
}

}  // namespace

EncoderThread::EncoderThread(Encode encode, int32_t pieceFrames, std::size_t depth)
    : encode_(std::move(encode)), pieceFrames_(std::max(pieceFrames, 1)), queue_(std::max<std::size_t>(depth, 1)) {
    // Every buffer is made here, once: handing over allocates nothing.
    for (Piece& piece : queue_) piece.samples.resize(channels * static_cast<std::size_t>(pieceFrames_));
    const NewThreadsLeaveStopSignals stopsHere;
    thread_ = std::thread(&EncoderThread::run, this);
}

EncoderThread::~EncoderThread() { finish(); }

void EncoderThread::hand(const void* bytes, int32_t len) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    int32_t frames = len / bytesPerFrame;
    while (frames > 0) {
        const int32_t n = std::min(frames, pieceFrames_);
        std::unique_lock lock(mutex_);
        space_.wait(lock, [&] { return count_ < queue_.size() || failed_; });
        if (failed_) return;
        Piece& piece = queue_[(head_ + count_) % queue_.size()];
        // The copy is made outside the lock: the encoder takes only full
        // pieces, and this one is not counted in yet.
        lock.unlock();
        fromLittleEndian(piece.samples.data(), p, channels * static_cast<std::size_t>(n));
        piece.frames = n;
        lock.lock();
        ++count_;
        lock.unlock();
        work_.notify_one();
        p += static_cast<std::size_t>(n) * bytesPerFrame;
        frames -= n;
    }
}

bool EncoderThread::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void EncoderThread::finish() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void EncoderThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return count_ > 0 || finishing_; });
        if (count_ == 0) return;
        const Piece& piece = queue_[head_];
        const bool skip = failed_;
        lock.unlock();
        const bool encoded = skip || encode_(piece.samples.data(), piece.frames);
        lock.lock();
        if (!encoded) failed_ = true;
        head_ = (head_ + 1) % queue_.size();
        --count_;
        space_.notify_one();
    }
}

}  // namespace player
