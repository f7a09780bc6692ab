// The reading end of a FIFO that a device writes into, which stops reading
// after a while but keeps the FIFO open: the device's writes then block until
// it reads again, as on a sound card that stopped taking sound, if ever.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace out_portaudio_test {

class StallingReader {
public:
    using Clock = std::chrono::steady_clock;

    // Makes the FIFO at `fifo` and reads the first `bytes` written into it.
    StallingReader(const std::filesystem::path& fifo, std::size_t bytes);
    // Closes the reading end, which ends every write that still blocks.
    ~StallingReader();
    StallingReader(const StallingReader&) = delete;
    StallingReader& operator=(const StallingReader&) = delete;

    // When the reader stopped reading; nullopt while it still reads.
    std::optional<Clock::time_point> stoppedAt() const;

    // Reads again, everything written from now on: the device recovers.
    void resume();

private:
    void read(std::size_t bytes);

    int fd_ = -1;
    std::atomic<bool> closing_{false};
    std::atomic<bool> resumed_{false};
    mutable std::mutex lock_;
    std::optional<Clock::time_point> stopped_;
    std::thread thread_;
};

}  // namespace out_portaudio_test
