// A voice type for tests: records every call the engine makes to it and
// adds a fixed value to each mix frame it renders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "context.h"

namespace zoverar::testing {

struct recording_voice : voice {
    int id;
    int32_t left;   // added to every left sum
    int32_t right;  // added to every right sum
};

// One call made by the engine, as text: "gen 3 100+50" (voice 3 rendered 50
// frames from frame 100 of the mix), "xfer 1>2", "term 4".
using call_log = std::vector<std::string>;

// The calls since the last reset, and the start of the mix buffer that gen
// offsets are measured from.
call_log& recorded_calls();
void set_mix_origin(const int32_t* origin);

// The recording type, and a second one with the same operations but its own
// identity (voices of the two never receive xfer between them).
extern const voice_type recording_type;
extern const voice_type other_recording_type;

recording_voice* make_recording_voice(int id, int32_t time, const voice_type* type = &recording_type,
                                      int32_t left = 0, int32_t right = 0);

// Appends a channel holding `voices` (in order, the first one current) to
// the head of the context's channel list.
channel* add_channel(tono_ctx* ctx, int32_t num, const std::vector<voice*>& voices);

}  // namespace zoverar::testing
