// The time each channel of a session spans.
#include "channel_spans.h"

#include <algorithm>

namespace player {

int64_t ChannelSpans::add(int32_t channel, int32_t time) {
    Span& span = spans_[channel];
    span.earliest = std::min(span.earliest, time);
    span.latest = std::max(span.latest, time);
    return int64_t{span.latest} - span.earliest;
}

}  // namespace player
