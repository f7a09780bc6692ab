// The engine context and its channels: what a context holds, and the size
// of its mix buffer.
#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_map>

#include "recordings.h"
#include "voice_types.h"
#include "zoverar.h"

namespace zoverar {

// One numbered channel: a time-ordered list of voices from `first`, of which
// `cur` is sounding now. Voices before `cur` have been played.
struct channel {
    channel* next;
    int32_t num;
    voice* first;
    voice* cur;
    voice* last;  // tail of the list, so that appending in time order is O(1)
};

// Mix-buffer length for a rate: the largest power of two not above rate/10.
int32_t genbuf_length(double rate);

}  // namespace zoverar

// The engine context. Defined outside the namespace: it is the public
// header's opaque `tono_ctx`.
struct tono_ctx {
    zoverar::channel* channels;       // newest first
    // Every channel of the list by its number, so that an event finds its
    // channel in constant time however many there are.
    std::unordered_map<int32_t, zoverar::channel*> channel_index;
    double rate;                      // frames per second, never changed
    std::atomic<int32_t> now;         // frames rendered; written once a block
    int32_t* genbuf;                  // genbuf_len stereo mix frames
    int32_t genbuf_len;
    // The recordings given by tono_recording(), which its voices read.
    zoverar::recording_store recordings;
};
