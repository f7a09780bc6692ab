// One session for the Python module: loaded as the player loads it (from a
// file, its recordings beside it, or from a text), or built event by event
// as tono_set() takes them; what it holds, as the player lists it; rendered
// from any frame, on any number of threads, and written to a file in every
// format the player writes. The Python class Session is a thin shell over it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "channel_spans.h"
#include "event_line.h"
#include "session_time.h"
#include "session_view.h"
#include "stretch_render.h"
#include "zoverar.h"

namespace zoverar_python {

struct ContextRelease {
    void operator()(tono_ctx* ctx) const { tono_term(ctx); }
};
using Context = std::unique_ptr<tono_ctx, ContextRelease>;

// How a load ended, and the player's texts for it.
struct LoadReport {
    enum class End { whole, refused, cannotOpen, readFailed };
    End end = End::whole;
    std::string message;  // the player's message, for any end but whole
    int64_t line = 0;     // the refused line's number (1 for the first) and text
    std::string text;
    std::vector<std::string> warnings;  // the player's warnings, in its order
};

// What set() made of an event.
struct SetReport {
    enum class End { placed, refused, outOfRange };
    End end = End::placed;
    std::string message;                // the refusal's text
    std::optional<std::string> warning; // what plays otherwise than it reads
};

// One scheduled voice, in the units a person reads.
struct ScheduledVoice {
    int32_t channel = 0;
    int32_t frame = 0;
    bool silent = false;
    bool slides = false;
    int kind = 0;  // TONO_KIND_...
    int colour = 0;
    double carrier = 0, beat = 0, rate = 0, amplitude = 0;
    std::string recording;
};

class SessionEngine {
public:
    SessionEngine();

    // Loads the session file `path` (recordings relative to its folder), or
    // the session `bytes` (recordings relative to the working directory),
    // into this engine, which must be empty.
    LoadReport loadFile(const std::string& path);
    LoadReport loadText(std::string bytes);

    // Schedules one event as an event line "channel ms spec" does: the
    // channel and the time in the file's milliseconds as decimal texts of
    // any length, `spec` with an optional leading "~" for a slide.
    SetReport set(const std::string& channel, const std::string& ms, const std::string& spec, bool slide);

    // The session's length in frames: its latest event and the end margin.
    int32_t frames() const { return latest_ + player::endMargin; }
    player::SessionPeak peak() const;
    std::vector<ScheduledVoice> schedule() const;
    // The player's --list text.
    std::string listing() const;
    // The events that set() has placed.
    int64_t events() const { return events_; }

    // Frames `start` to start + frames - 1, as the session's file holds
    // them; the range lies within the session.
    void render(int32_t start, int32_t frames, unsigned threads, int16_t* out) const;
    void renderFloat(int32_t start, int32_t frames, unsigned threads, float* out) const;

    // A worker at the session's start, for reading it block by block, with
    // the generation of the schedule it reads: the worker is good for as
    // long as generation() stays the same.
    Worker worker() const;
    uint64_t generation() const { return generation_; }
    // Held while a worker renders; set() waits for it.
    std::shared_mutex& scheduleLock() const { return scheduleLock_; }

    // Writes the session to `path` in the format its extension names, on
    // `threads` render threads (0: one per usable core). Throws
    // PlayerMessage with the player's message for a name it cannot write.
    void write(const std::string& path, unsigned threads) const;

private:
    // The session scheduled anew in a fresh context, for a file: writing
    // moves a context's clock on.
    Context replayed() const;

    Context ctx_;
    int32_t latest_ = 0;
    int64_t events_ = 0;
    uint64_t generation_ = 0;
    mutable std::shared_mutex scheduleLock_;
    // How to schedule the session again: its bytes and file name when it
    // was loaded, its events when it was built.
    std::optional<std::string> loadedBytes_;
    std::string loadedName_;
    std::vector<player::Event> built_;
    player::ChannelSpans spans_;
};

// The usable cores, as the player counts them for its render threads.
unsigned usableCores();

}  // namespace zoverar_python
