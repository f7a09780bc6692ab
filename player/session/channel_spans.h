// The time each channel of a session spans: the engine orders one channel's
// events by the wrapping difference of their times, which holds only within
// 2^31 frames.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace player {

// The largest span of one channel's event times, with the start at 0, in
// frames: a difference of 2^31 or more would wrap around and misorder them.
inline constexpr int64_t maxChannelSpan = (int64_t{1} << 31) - 1;

class ChannelSpans {
public:
    // Takes in an event time of `channel`; returns the frames that the
    // channel's times so far, with 0, now span.
    int64_t add(int32_t channel, int32_t time);

private:
    struct Span {
        int32_t earliest = 0;
        int32_t latest = 0;
    };
    std::unordered_map<int32_t, Span> spans_;
};

}  // namespace player
