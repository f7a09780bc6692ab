// What the engine renders for a schedule, worked out apart from a stream
// that plays the same schedule.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

#include "raw_frames.h"
#include "zoverar.h"

namespace out_portaudio_test {

struct Event {
    int32_t channel;
    int32_t time;  // in frames
    bool slide;
    const char* spec;
};

// Hands the events to the context in their order; fails the test on a
// rejected one.
void schedule(tono_ctx* ctx, const std::vector<Event>& events);

// The dither runs on for the whole process, so frames rendered here by a
// second context would not be the frames the stream got. Instead a child
// process is forked at construction, with this process's dither just where
// the stream's rendering will take it up; told a frame count, it renders
// that many frames of a fresh context with the same rate and events and
// hands them back. Construct it before any thread is started, and before
// anything else is rendered.
class ReferenceRender {
public:
    ReferenceRender(double rate, std::vector<Event> events);
    ~ReferenceRender();
    ReferenceRender(const ReferenceRender&) = delete;
    ReferenceRender& operator=(const ReferenceRender&) = delete;

    // The first `count` frames; once only.
    Samples frames(int32_t count);

private:
    void finish();

    pid_t child_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

}  // namespace out_portaudio_test
