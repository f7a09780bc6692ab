// The scripted stand-in for PortAudio: definitions of the PortAudio calls
// that the live-output module makes.
#include "fake_portaudio.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace fake_pa {

Script script;

namespace {

std::vector<Record> recorded;
std::deque<Stream> opened;
int initialized = 0;

// Where a failing open leaves its out parameter: not null, and no stream.
Stream notAStream;

// The hang: the call that blocks next, and whether one is blocking.
std::mutex hangLock;
std::condition_variable hangChanged;
std::optional<Call> hanging;
bool inHang = false;

// Blocks the calling thread if `call` is the one that hangs.
void hangIfScripted(Call call) {
    std::unique_lock<std::mutex> hold(hangLock);
    if (hanging != call) return;
    inHang = true;
    hangChanged.notify_all();
    hangChanged.wait(hold, [] { return !hanging.has_value(); });
    inHang = false;
}

Stream* find(PaStream* handle) {
    for (Stream& s : opened)
        if (&s == handle) return &s;
    return nullptr;
}

// How a call on a stream begins: it is recorded, blocks if it is the call
// that hangs, then refuses a handle that is no open stream and returns the
// failure scripted for it, read once any hang is over. paNoError when the
// call goes on.
PaError enter(Call call, const Stream* s, PaError Script::*scripted) {
    recorded.push_back({call, s});
    hangIfScripted(call);
    if (s == nullptr || !s->open) return paBadStreamPtr;
    return script.*scripted;
}

// A stop or an abort: the stand-in keeps no frames, so both just end a
// running stream, and refuse one that is not running.
PaError halt(PaStream* handle, Call call, PaError Script::*scripted) {
    Stream* s = find(handle);
    if (const PaError code = enter(call, s, scripted); code != paNoError) return code;
    if (!s->running) return paStreamIsStopped;
    s->running = false;
    return paNoError;
}

}  // namespace

void hangIn(Call call) {
    std::lock_guard<std::mutex> hold(hangLock);
    hanging = call;
}

bool blocked() {
    std::lock_guard<std::mutex> hold(hangLock);
    return inHang;
}

void release() {
    std::lock_guard<std::mutex> hold(hangLock);
    hanging.reset();
    hangChanged.notify_all();
}

void reset() {
    release();
    script = Script{};
    recorded.clear();
    opened.clear();
    initialized = 0;
}

const std::vector<Record>& records() { return recorded; }

std::vector<Call> calls() {
    std::vector<Call> list;
    for (const Record& r : recorded) list.push_back(r.call);
    return list;
}

int initializations() { return initialized; }

const std::deque<Stream>& streams() { return opened; }

const char* longText() {
    static const std::string text = [] {
        std::string t;
        while (t.size() < 2000) t += "0123456789";
        return t;
    }();
    return text.c_str();
}

}  // namespace fake_pa

using fake_pa::Call;

extern "C" {

PaError Pa_Initialize(void) {
    fake_pa::recorded.push_back({Call::initialize, nullptr});
    if (fake_pa::script.initialize != paNoError) return fake_pa::script.initialize;
    ++fake_pa::initialized;
    return paNoError;
}

PaError Pa_Terminate(void) {
    fake_pa::recorded.push_back({Call::terminate, nullptr});
    fake_pa::hangIfScripted(Call::terminate);
    if (fake_pa::script.terminate != paNoError) return fake_pa::script.terminate;
    if (fake_pa::initialized == 0) return paNotInitialized;
    --fake_pa::initialized;
    return paNoError;
}

PaError Pa_OpenDefaultStream(PaStream** stream, int numInputChannels, int numOutputChannels,
                             PaSampleFormat sampleFormat, double sampleRate, unsigned long framesPerBuffer,
                             PaStreamCallback* streamCallback, void* userData) {
    if (fake_pa::script.open != paNoError || fake_pa::initialized == 0) {
        fake_pa::recorded.push_back({Call::open, nullptr});
        *stream = &fake_pa::notAStream;
        return fake_pa::initialized == 0 ? paNotInitialized : fake_pa::script.open;
    }
    fake_pa::Stream& s = fake_pa::opened.emplace_back();
    s.inputChannels = numInputChannels;
    s.outputChannels = numOutputChannels;
    s.sampleFormat = sampleFormat;
    s.sampleRate = sampleRate;
    s.framesPerBuffer = framesPerBuffer;
    s.callback = streamCallback;
    s.userData = userData;
    fake_pa::recorded.push_back({Call::open, &s});
    *stream = &s;
    return paNoError;
}

PaError Pa_StartStream(PaStream* stream) {
    fake_pa::Stream* s = fake_pa::find(stream);
    if (const PaError code = fake_pa::enter(Call::start, s, &fake_pa::Script::start); code != paNoError) return code;
    if (s->running) return paStreamIsNotStopped;
    s->running = true;
    return paNoError;
}

PaError Pa_StopStream(PaStream* stream) { return fake_pa::halt(stream, Call::stop, &fake_pa::Script::stop); }

PaError Pa_AbortStream(PaStream* stream) { return fake_pa::halt(stream, Call::abort, &fake_pa::Script::abort); }

PaError Pa_CloseStream(PaStream* stream) {
    fake_pa::Stream* s = fake_pa::find(stream);
    if (const PaError code = fake_pa::enter(Call::close, s, &fake_pa::Script::close); code != paNoError) return code;
    // Closing a running stream discards what it had left to play.
    s->open = false;
    s->running = false;
    return paNoError;
}

const char* Pa_GetErrorText(PaError errorCode) {
    if (errorCode == fake_pa::longTextCode) return fake_pa::longText();
    // Texts stay valid for the whole run, as PortAudio's own do.
    static std::map<PaError, std::string> texts;
    std::string& text = texts[errorCode];
    if (text.empty()) text = "scripted failure " + std::to_string(errorCode);
    return text.c_str();
}

}  // extern "C"
