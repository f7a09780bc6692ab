// A scripted stand-in for the PortAudio calls of the live-output module,
// linked in place of the library: it records every call, returns the error
// codes that a test scripts, and keeps the state that PortAudio would be in.
// Like PortAudio, it refuses to start a running stream and to stop or abort
// one that is not running. It also stands in for the module's quieting of
// the host's diagnostics, and counts how often that is held.
//
// The module calls it from the test's thread and from its teardown thread,
// and a test reads it meanwhile: everything here may be called from any
// thread at any time.
#pragma once

#include <portaudio.h>

#include <atomic>
#include <deque>
#include <vector>

namespace fake_pa {

enum class Call { initialize, open, start, stop, abort, close, terminate };

// A stream as the stand-in opened it.
struct Stream {
    int inputChannels = 0;
    int outputChannels = 0;
    PaSampleFormat sampleFormat = 0;
    double sampleRate = 0;
    unsigned long framesPerBuffer = 0;
    PaStreamCallback* callback = nullptr;
    void* userData = nullptr;
    std::atomic<bool> open{true};
    std::atomic<bool> running{false};
};

struct Record {
    Call call;
    const Stream* stream;  // the stream acted on or opened; null for the others
};

// Makes every later call of `call` return `code` until heal(); the calls
// succeed unless scripted to fail.
void fail(Call call, PaError code);
void heal();

// Makes the next call of `call` block, as a host API whose device stopped
// taking sound does, until release() is called. Once recorded, `blocked()`
// is true.
void hangIn(Call call);
bool blocked();
void release();

// Forgets every call and stream and the initialization, and heals. Only
// while the module holds no stream of the stand-in's.
void reset();

std::vector<Record> records();
std::vector<Call> calls();
// Successful initializations not yet matched by a successful termination.
int initializations();
// How many quietings of the host's diagnostics are not yet matched by a
// restore: the module holds them exactly while it has PortAudio
// initialized.
int quietHolds();
// Every stream opened since the reset, oldest first. Streams stay where they
// are; only their `open` and `running` change.
const std::deque<Stream>& streams();

// The stand-in's text for an error code: "scripted failure <code>", except
// for longTextCode.
inline constexpr PaError longTextCode = -9000;
// The text for longTextCode: 2000 characters, "0123456789" over and over.
const char* longText();

}  // namespace fake_pa
