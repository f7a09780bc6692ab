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

// Waits, a minute at most, until the reader has stopped reading and the
// playing context's clock, read by `now()`, has then stood still for half a
// second: the device's writes block. Whether they do.
template <class Now>
bool waitUntilStuck(const StallingReader& reader, Now now) {
    using namespace std::chrono_literals;
    for (int looks = 0; looks < 1200; ++looks) {
        std::this_thread::sleep_for(50ms);
        if (!reader.stoppedAt()) continue;
        const auto before = now();
        std::this_thread::sleep_for(500ms);
        if (now() == before) return true;
    }
    return false;
}

}  // namespace out_portaudio_test
