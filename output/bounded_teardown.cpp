// Ending a stream within a time bound: the PortAudio calls run on a thread
// of their own, and the caller stops waiting for them after the bound. A host
// API whose device stopped taking sound may keep its audio thread blocked in
// a write for as long as the device takes nothing, and both the stop and the
// abort wait for that thread: PortAudio 19.6 on ALSA does, with a device
// writing into a FIFO that is no longer read (the live tests' stuck device).
#include "bounded_teardown.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "diagnostics.h"

namespace out_portaudio {

namespace {

// Shared by the caller and the thread that does the work; either may be the
// last to let go of it.
struct teardown {
    std::mutex lock;
    std::condition_variable ended;
    teardown_outcome outcome;       // the first failure, once finished
    const char* running = nullptr;  // the stage of the call in progress
};

// The work that a caller stopped waiting for, if any: it may still be inside
// PortAudio, and nothing else may call PortAudio until it is out.
std::shared_ptr<teardown> under_way;

void begin(teardown& t, const char* stage) {
    std::lock_guard<std::mutex> hold(t.lock);
    t.running = stage;
}

// Records how a call ended; the first failure is the one reported.
void end(teardown& t, PaError code) {
    std::lock_guard<std::mutex> hold(t.lock);
    if (t.outcome.code == paNoError && code != paNoError) {
        t.outcome.stage = t.running;
        t.outcome.code = code;
    }
}

void finish(teardown& t, bool closed) {
    std::lock_guard<std::mutex> hold(t.lock);
    t.outcome.closed = closed;
    t.outcome.finished = true;
    t.ended.notify_all();
}

void run(teardown& t, PaStream* stream, ending how, bool terminate) {
    const bool drain = how == ending::drain;
    begin(t, drain ? "Audio stream stop" : "Audio stream abort");
    PaError halted = drain ? Pa_StopStream(stream) : Pa_AbortStream(stream);
    // A stream that is not running is as stopped as the stop leaves it.
    if (halted == paStreamIsStopped) halted = paNoError;
    end(t, halted);
    // A failed stop leaves the stream playing; after a failed abort the close
    // is still tried, since closing discards what is left to play.
    if (drain && halted != paNoError) {
        finish(t, false);
        return;
    }

    begin(t, "Audio stream close");
    const PaError closed = Pa_CloseStream(stream);
    end(t, closed);

    if (closed == paNoError && terminate) {
        begin(t, "Audio stream termination");
        end(t, Pa_Terminate());
        // Whether or not PortAudio agreed, the module no longer holds it.
        restore_diagnostics();
    }
    finish(t, closed == paNoError);
}

// The outcome once the work has ended or the bound has passed.
teardown_outcome await(teardown& t, std::chrono::seconds bound) {
    std::unique_lock<std::mutex> hold(t.lock);
    if (t.ended.wait_for(hold, bound, [&t] { return t.outcome.finished; })) return t.outcome;
    teardown_outcome stuck;
    stuck.stage = t.running;
    stuck.code = paTimedOut;
    return stuck;
}

}  // namespace

teardown_outcome tear_down(PaStream* stream, ending how, bool terminate, std::chrono::seconds bound) {
    if (under_way != nullptr) {
        const teardown_outcome outcome = await(*under_way, bound);
        if (outcome.finished) under_way.reset();
        return outcome;
    }
    auto t = std::make_shared<teardown>();
    try {
        std::thread([t, stream, how, terminate] { run(*t, stream, how, terminate); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the work runs here, without a bound.
        run(*t, stream, how, terminate);
    }
    const teardown_outcome outcome = await(*t, bound);
    if (!outcome.finished) under_way = t;
    return outcome;
}

}  // namespace out_portaudio
