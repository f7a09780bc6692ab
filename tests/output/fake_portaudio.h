// A scripted stand-in for the PortAudio calls of the live-output module,
// linked in place of the library: it records every call, returns the error
// codes that a test scripts, and keeps the state that PortAudio would be in.
// Like PortAudio, it refuses to start a running stream and to stop or abort
// one that is not running. The calls may come from any one thread at a time.
#pragma once

#include <portaudio.h>

#include <deque>
#include <vector>

namespace fake_pa {

enum class Call { initialize, open, start, stop, abort, close, terminate };

// The code each call returns, paNoError unless a test scripts a failure.
// A scripted failure holds until the script is changed again.
struct Script {
    PaError initialize = paNoError;
    PaError open = paNoError;
    PaError start = paNoError;
    PaError stop = paNoError;
    PaError abort = paNoError;
    PaError close = paNoError;
    PaError terminate = paNoError;
};

// A stream as the stand-in opened it.
struct Stream {
    int inputChannels = 0;
    int outputChannels = 0;
    PaSampleFormat sampleFormat = 0;
    double sampleRate = 0;
    unsigned long framesPerBuffer = 0;
    PaStreamCallback* callback = nullptr;
    void* userData = nullptr;
    bool open = true;
    bool running = false;
};

struct Record {
    Call call;
    const Stream* stream;  // the stream acted on or opened; null for the others
};

extern Script script;

// Makes the next call of `call` block, as a host API whose device stopped
// taking sound does, until release() is called. Once recorded, `blocked()`
// is true. Nothing but release() may be called while it blocks.
void hangIn(Call call);
bool blocked();
void release();

// Forgets every call and stream and the initialization, and clears the
// script. Only while the module holds no stream of the stand-in's.
void reset();

const std::vector<Record>& records();
std::vector<Call> calls();
// Successful initializations not yet matched by a successful termination.
int initializations();
// Every stream opened since the reset, oldest first.
const std::deque<Stream>& streams();

// The stand-in's text for an error code: "scripted failure <code>", except
// for longTextCode.
inline constexpr PaError longTextCode = -9000;
// The text for longTextCode: 2000 characters, "0123456789" over and over.
const char* longText();

}  // namespace fake_pa
