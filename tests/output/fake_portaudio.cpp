// The scripted stand-in for PortAudio: definitions of the PortAudio calls
// that the live-output module makes, and of its quieting of the host's
// diagnostics.
#include "fake_portaudio.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "diagnostics.h"

namespace fake_pa {

namespace {

// Guards everything below but the hang's state.
std::mutex stateLock;
std::map<Call, PaError> scripted;
std::vector<Record> recorded;
std::deque<Stream> opened;
int initialized = 0;
int quieted = 0;

// Where a failing open leaves its out parameter: not null, and no stream.
Stream notAStream;

// The hang: the call that blocks next, and whether one is blocking.
std::mutex hangLock;
std::condition_variable hangChanged;
std::optional<Call> hanging;
bool inHang = false;

void record(Call call, const Stream* s) {
    std::lock_guard<std::mutex> hold(stateLock);
    recorded.push_back({call, s});
}

// The failure scripted for `call`, as it stands now.
PaError scriptedFor(Call call) {
    std::lock_guard<std::mutex> hold(stateLock);
    const auto found = scripted.find(call);
    return found == scripted.end() ? paNoError : found->second;
}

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
    std::lock_guard<std::mutex> hold(stateLock);
    for (Stream& s : opened)
        if (&s == handle) return &s;
    return nullptr;
}

// How a call on a stream begins: it is recorded, blocks if it is the call
// that hangs, then refuses a handle that is no open stream and returns the
// failure scripted for it, read once any hang is over. paNoError when the
// call goes on.
PaError enter(Call call, const Stream* s) {
    record(call, s);
    hangIfScripted(call);
    if (s == nullptr || !s->open) return paBadStreamPtr;
    return scriptedFor(call);
}

// A stop or an abort: the stand-in keeps no frames, so both just end a
// running stream, and refuse one that is not running.
PaError halt(PaStream* handle, Call call) {
    Stream* s = find(handle);
    if (const PaError code = enter(call, s); code != paNoError) return code;
    if (!s->running) return paStreamIsStopped;
    s->running = false;
    return paNoError;
}

}  // namespace

void fail(Call call, PaError code) {
    std::lock_guard<std::mutex> hold(stateLock);
    scripted[call] = code;
}

void heal() {
    std::lock_guard<std::mutex> hold(stateLock);
    scripted.clear();
}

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
    std::lock_guard<std::mutex> hold(stateLock);
    scripted.clear();
    recorded.clear();
    opened.clear();
    initialized = 0;
    quieted = 0;
}

std::vector<Record> records() {
    std::lock_guard<std::mutex> hold(stateLock);
    return recorded;
}

std::vector<Call> calls() {
    std::vector<Call> list;
    for (const Record& r : records()) list.push_back(r.call);
    return list;
}

int initializations() {
    std::lock_guard<std::mutex> hold(stateLock);
    return initialized;
}

int quietHolds() {
    std::lock_guard<std::mutex> hold(stateLock);
    return quieted;
}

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

// The module's quieting of the host's diagnostics, counted.
namespace out_portaudio {

void quiet_diagnostics() {
    std::lock_guard<std::mutex> hold(fake_pa::stateLock);
    ++fake_pa::quieted;
}

void restore_diagnostics() {
    std::lock_guard<std::mutex> hold(fake_pa::stateLock);
    --fake_pa::quieted;
}

const char* missing_default_device() { return nullptr; }

}  // namespace out_portaudio

using fake_pa::Call;

extern "C" {

PaError Pa_Initialize(void) {
    fake_pa::record(Call::initialize, nullptr);
    if (const PaError code = fake_pa::scriptedFor(Call::initialize); code != paNoError) return code;
    std::lock_guard<std::mutex> hold(fake_pa::stateLock);
    ++fake_pa::initialized;
    return paNoError;
}

PaError Pa_Terminate(void) {
    fake_pa::record(Call::terminate, nullptr);
    fake_pa::hangIfScripted(Call::terminate);
    if (const PaError code = fake_pa::scriptedFor(Call::terminate); code != paNoError) return code;
    std::lock_guard<std::mutex> hold(fake_pa::stateLock);
    if (fake_pa::initialized == 0) return paNotInitialized;
    --fake_pa::initialized;
    return paNoError;
}

PaError Pa_OpenDefaultStream(PaStream** stream, int numInputChannels, int numOutputChannels,
                             PaSampleFormat sampleFormat, double sampleRate, unsigned long framesPerBuffer,
                             PaStreamCallback* streamCallback, void* userData) {
    const PaError scripted = fake_pa::scriptedFor(Call::open);
    std::lock_guard<std::mutex> hold(fake_pa::stateLock);
    if (scripted != paNoError || fake_pa::initialized == 0) {
        fake_pa::recorded.push_back({Call::open, nullptr});
        *stream = &fake_pa::notAStream;
        return fake_pa::initialized == 0 ? paNotInitialized : scripted;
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
    if (const PaError code = fake_pa::enter(Call::start, s); code != paNoError) return code;
    if (s->running) return paStreamIsNotStopped;
    s->running = true;
    return paNoError;
}

PaError Pa_StopStream(PaStream* stream) { return fake_pa::halt(stream, Call::stop); }

PaError Pa_AbortStream(PaStream* stream) { return fake_pa::halt(stream, Call::abort); }

PaError Pa_CloseStream(PaStream* stream) {
    fake_pa::Stream* s = fake_pa::find(stream);
    if (const PaError code = fake_pa::enter(Call::close, s); code != paNoError) return code;
    // Closing a running stream discards what it had left to play.
    s->open = false;
    s->running = false;
    return paNoError;
}

const char* Pa_GetErrorText(PaError errorCode) {
    if (errorCode == fake_pa::longTextCode) return fake_pa::longText();
    // Texts stay valid for the whole run, as PortAudio's own do.
    static std::mutex textLock;
    static std::map<PaError, std::string> texts;
    std::lock_guard<std::mutex> hold(textLock);
    std::string& text = texts[errorCode];
    if (text.empty()) text = "scripted failure " + std::to_string(errorCode);
    return text.c_str();
}

}  // extern "C"
