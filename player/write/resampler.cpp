// The resampler: libsoxr, fed 16-bit frames, giving floating point ones.
#include "resampler.h"

#include <soxr.h>

#include "player_error.h"

namespace player {

namespace {

constexpr std::size_t batchFrames = 16384;

}  // namespace

Resampler::Resampler(double fromRate, double toRate) : out_(2 * batchFrames) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    // One thread: the render threads have the other cores.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t failure = nullptr;
    soxr_ = soxr_create(fromRate, toRate, 2, &failure, &io, &quality, &runtime);
    if (soxr_ == nullptr || failure != nullptr) error("Out of memory");
}

Resampler::~Resampler() { soxr_delete(soxr_); }

bool Resampler::process(const int16_t* samples, int32_t frames, const Take& take) {
    return drain(samples, frames, take);
}

bool Resampler::flush(const Take& take) { return drain(nullptr, 0, take); }

// Feeds the frames (none and a null pointer: the end of the input) until the
// resampler has taken them all and given out everything it can.
bool Resampler::drain(const int16_t* samples, int32_t frames, const Take& take) {
    auto left = static_cast<std::size_t>(frames);
    for (;;) {
        std::size_t used = 0;
        std::size_t made = 0;
        const soxr_error_t failure = soxr_process(soxr_, samples, left, &used, out_.data(), batchFrames, &made);
        if (failure != nullptr) error("Out of memory");
        if (made > 0 && !take(out_.data(), static_cast<int32_t>(made))) return false;
        if (samples != nullptr) {
            samples += 2 * used;
            left -= used;
        }
        // Done when the input is taken and the output did not fill a batch:
        // the resampler holds nothing more that it can give.
        if (left == 0 && made < batchFrames) return true;
    }
}

}  // namespace player
