// A FIFO reader that stops reading.
#include "stalling_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace out_portaudio_test {

// The thread starts last, after fd_ holds an open descriptor, because read() uses it from its
// first pass. mkfifo fails on a path that already exists, so each reader needs a fresh one.
StallingReader::StallingReader(const std::filesystem::path& fifo, std::size_t bytes) {
    if (mkfifo(fifo.c_str(), 0600) != 0) throw std::system_error(errno, std::generic_category(), "mkfifo");
    // Opened without waiting for a writer, so that the device's open, which
    // waits for a reader, finds one.
    fd_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "open");
    thread_ = std::thread([this, bytes] { read(bytes); });
}

// The thread must be joined before the descriptor is closed, or read() could still poll or read
// it. The loop sees closing_ after its current short wait.
StallingReader::~StallingReader() {
    closing_ = true;
    thread_.join();
    close(fd_);
}

std::optional<StallingReader::Clock::time_point> StallingReader::stoppedAt() const {
    std::lock_guard<std::mutex> hold(lock_);
    return stopped_;
}

void StallingReader::resume() { resumed_ = true; }

void StallingReader::read(std::size_t bytes) {
    char buffer[65536];
    std::size_t taken = 0;
    while (!closing_) {
        if (taken == bytes && !resumed_) {
            {
                std::lock_guard<std::mutex> hold(lock_);
                // Keeps the first moment of stopping; later passes leave it alone.
                if (!stopped_) stopped_ = Clock::now();
            }
            usleep(5000);
            continue;
        }
        pollfd ready{fd_, POLLIN, 0};
        // The 20 ms limit lets the loop notice closing_ even when nothing is written.
        poll(&ready, 1, 20);
        // Capping the read makes taken land exactly on bytes: for 100000, a full 65536 leaves at
        // most 34464 for the next read.
        const std::size_t wanted = resumed_ ? sizeof buffer : std::min(sizeof buffer, bytes - taken);
        const ssize_t got = ::read(fd_, buffer, wanted);
        if (got > 0) {
            if (!resumed_) taken += static_cast<std::size_t>(got);
        } else if (got == 0 || errno == EAGAIN) {
            // No writer yet, or nothing written yet.
            usleep(5000);
        }
    }
}

}  // namespace out_portaudio_test
