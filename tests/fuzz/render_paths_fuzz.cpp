// Fuzz target: one schedule of voices of every kind rendered four ways,
// which must agree bit for bit: plain tono_gen through the player's WAV
// writer (which renders a schedule this short in one call), tono_gen32 in
// pieces of random length with the dither applied here, render workers in
// pieces of random length and order, and the player's parallel render on 2
// or 3 threads, which then take turns at its ring of chunks. Each way
// starts from the same context, made afresh (the workers only read theirs,
// which the WAV writer then renders), and the same process-wide dither; the
// ways that move the context must leave its clock, its schedule view and
// the dither where plain rendering leaves them.
//
// Some of the tono_gen32 pieces go frame by frame with a schedule view after
// every frame. The view taken at the piece's first frame must give the
// loudest sum that the frame-by-frame views show, or the one that the view
// after the piece gives for what follows, whichever is larger; a view with
// nothing more to come must give its own sum.
//
// The input chooses the rate (and with it the engine's block length), where
// the clock starts (near the wrap-around too), the events (channel, time,
// slide, a spec text built from its bytes), the length and how each way
// cuts it. Lengths stay short, at most 512 frames, so that the fuzzer
// tries many inputs a second (it favours the longest, which reach the most
// counts of the loops' branches); the render threads are kept from one
// input to the next, since starting one costs more than rendering a short
// schedule.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fatal_message.h"
#include "fuzz_recordings.h"
#include "parallel_render.h"
#include "render.h"
#include "wav_file.h"
#include "zoverar.h"

namespace {

constexpr int maxLengthBits = 9;      // the longest render: 512 frames
constexpr int maxEvents = 12;
constexpr int maxPieces = 24;         // per way that cuts the frames
constexpr int maxChunks = 8;          // of the parallel render
constexpr int maxViewedPieces = 2;    // pieces viewed frame by frame
constexpr int32_t maxViewedFrames = 16;
// Render threads: each more to wake costs more than a short render, and
// three of them already take turns at their ring of six chunks.
constexpr unsigned maxThreads = 3;

struct Event {
    int32_t channel;
    int32_t time;  // from the clock's start
    int slide;
    std::string spec;
};

struct Schedule {
    double rate;
    int32_t clock;  // where the clock stands when the events are set
    uint16_t dither;
    std::vector<Event> events;
    int32_t frames;  // how many to render
};

std::string number(FuzzedDataProvider& in, int lo, int hi) {
    std::string text = std::to_string(in.ConsumeIntegralInRange(lo, hi));
    if (in.ConsumeBool()) text += "." + std::to_string(in.ConsumeIntegralInRange(0, 999));
    return text;
}

// A spec text: mostly well-formed voices of every kind (binaural beats and
// isochronic pulses with carriers in hertz, as MIDI notes or note names,
// beds of noise, recordings), silences, and now and then raw bytes.
std::string specText(FuzzedDataProvider& in) {
    static const char* const colours[] = {"white", "pink", "brown"};
    switch (in.ConsumeIntegralInRange(0, 12)) {
        case 0:
            return "-";
        case 1:
            return in.ConsumeRandomLengthString(16);
        case 2:
            return std::string(colours[in.ConsumeIntegralInRange(0, 2)]) + "/" + number(in, 0, 120);
        case 3:
            return std::string(in.ConsumeBool() ? "a.wav" : "b.flac") + "/" + number(in, 0, 120);
        default:
            break;
    }
    const bool pulses = in.ConsumeIntegralInRange(0, 3) == 0;
    std::string spec;
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
            spec = number(in, 0, 30000);
            break;
        case 1:
            spec = "m" + number(in, -20, 140);
            break;
        default:
            spec = std::string(1, static_cast<char>('A' + in.ConsumeIntegralInRange(0, 6))) +
                   (in.ConsumeBool() ? "#" : "") + std::to_string(in.ConsumeIntegralInRange(-1, 9));
            break;
    }
    if (pulses)
        spec += "@" + number(in, 0, 200);
    else if (in.ConsumeBool())
        spec += (in.ConsumeBool() ? "+" : "-") + number(in, 0, 2000);
    return spec + "/" + number(in, 0, 120);
}

Schedule scheduleOf(FuzzedDataProvider& in) {
    Schedule s;
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            s.clock = 0;
            break;
        case 1:  // just below the wrap-around of the clock
            s.clock = INT32_MAX - in.ConsumeIntegralInRange(0, 70000);
            break;
        default:
            s.clock = in.ConsumeIntegral<int32_t>();
            break;
    }
    s.dither = in.ConsumeIntegral<uint16_t>();
    // Lengths spread evenly over their orders of magnitude, from one frame.
    s.frames = in.ConsumeIntegralInRange(1, 1 << in.ConsumeIntegralInRange(0, maxLengthBits));
    // Events before, during and after the render, slides into it included.
    const int32_t margin = 8 + s.frames / 4;
    const int count = in.ConsumeIntegralInRange(0, maxEvents);
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        Event e;
        e.channel = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 5) : in.ConsumeIntegral<int32_t>();
        e.time = in.ConsumeIntegralInRange(-margin, s.frames + margin);
        e.slide = in.ConsumeBool() ? 1 : 0;
        e.spec = specText(in);
        s.events.push_back(std::move(e));
    }
    // The engine renders in blocks of a tenth of a second (a power of two
    // frames): low rates bring the blocks' boundaries into a short render,
    // though no more than a few dozen of them, each costing a pass over
    // every channel.
    const int lowest = std::max(10, s.frames * 10 / 16);
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            s.rate = in.ConsumeIntegralInRange(lowest, std::max(lowest, 20000));
            break;
        case 1:
            s.rate = in.ConsumeIntegralInRange(lowest, 96000);
            break;
        default:
            s.rate = 44100;
            break;
    }
    return s;
}

// A context holding the schedule, its clock at the schedule's start, and the
// process-wide dither where the schedule wants it.
tono_ctx* contextOf(const Schedule& s) {
    tono_ctx* ctx = tono_init(s.rate);
    fuzz_support::giveRecordings(ctx);
    // An empty context: only the clock moves, by at most INT32_MAX a call.
    auto ahead = static_cast<uint32_t>(s.clock);
    if (ahead > INT32_MAX) {
        tono_skip(ctx, INT32_MAX);
        ahead -= INT32_MAX;
    }
    tono_skip(ctx, static_cast<int32_t>(ahead));
    for (const Event& e : s.events) {
        const auto time = static_cast<int32_t>(static_cast<uint32_t>(s.clock) + static_cast<uint32_t>(e.time));
        std::free(tono_set(ctx, e.channel, time, e.slide, e.spec.c_str()));
    }
    zoverar::set_dither_state(s.dither);
    return ctx;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The schedule view, every field of it, for comparing two contexts.
std::vector<double> viewOf(tono_ctx* ctx) {
    tono_schedule_view* view = tono_view(ctx);
    std::vector<double> fields{view->rate, static_cast<double>(view->now), static_cast<double>(view->count)};
    for (int32_t c = 0; c < view->count; ++c) {
        const tono_channel_view& ch = view->channels[c];
        fields.insert(fields.end(), {static_cast<double>(ch.num), static_cast<double>(ch.count)});
        for (int32_t i = 0; i < ch.count; ++i) {
            const tono_voice_view& v = ch.voices[i];
            fields.insert(fields.end(), {static_cast<double>(v.time), static_cast<double>(v.silent),
                                         static_cast<double>(v.slides), v.carrier, v.beat, v.amplitude,
                                         v.amplitude_step, static_cast<double>(v.kind),
                                         static_cast<double>(v.colour), v.rate});
        }
    }
    tono_view_free(view);
    return fields;
}

// Where plain rendering left the context and the dither.
struct End {
    int32_t now;
    uint16_t dither;
    std::vector<double> view;
};

// The samples of each way, in buffers kept from one input to the next for
// the longest render: allocating and clearing them anew for every input
// would cost more than many a render.
struct Samples {
    std::vector<int16_t> buffer = std::vector<int16_t>(std::size_t{2} << maxLengthBits);
    std::size_t size = 0;

    int16_t* data() { return buffer.data(); }
    // Room for `frames` frames, what it held before left as it is.
    int16_t* frames(int32_t frames) {
        size = 2 * static_cast<std::size_t>(frames);
        return buffer.data();
    }
};

void expectSame(const Samples& got, const Samples& want, const char* way) {
    if (got.size == want.size &&
        std::memcmp(got.buffer.data(), want.buffer.data(), want.size * sizeof(int16_t)) == 0)
        return;
    std::size_t i = 0;
    while (i < got.size && i < want.size && got.buffer[i] == want.buffer[i]) ++i;
    std::fprintf(stderr, "%s differs from the WAV writer's tono_gen at frame %zu (sample %zu)\n", way, i / 2, i);
    std::abort();
}

void expectEnd(tono_ctx* ctx, const End& want, const char* way) {
    if (tono_now(ctx) != want.now || zoverar::dither_state() != want.dither) {
        std::fprintf(stderr, "%s leaves clock %d, dither %u; tono_gen leaves %d, %u\n", way, tono_now(ctx),
                     zoverar::dither_state(), want.now, want.dither);
        std::abort();
    }
    if (viewOf(ctx) != want.view) {
        std::fprintf(stderr, "%s leaves a schedule view unlike tono_gen's\n", way);
        std::abort();
    }
}

// Amplitudes in the engine's units, 1/4294967295 of full scale; a view's
// peak is given to nine decimal places.
constexpr double fullScale = 4294967295.0;
constexpr double peakRounding = 0.6e-9;  // half the last decimal place and a little

struct Peak {
    double value;
    int32_t at;
};

// A view of the context as it stands, checked for what holds of any view;
// its sum of the amplitudes sounding now, in the engine's units.
struct Viewed {
    int64_t sum = 0;
    Peak peak{};
    bool settled = true;  // nothing more scheduled: the sum holds from now on
};

Viewed viewNow(tono_ctx* ctx, double rate, bool peak) {
    tono_schedule_view* view = tono_view(ctx);
    if (view->now != tono_now(ctx) || view->rate != rate) fail("a view gives another clock or rate than its context");
    Viewed v;
    for (int32_t c = 0; c < view->count; ++c) {
        const tono_channel_view& ch = view->channels[c];
        if (ch.count < 1 || (c > 0 && ch.num <= view->channels[c - 1].num))
            fail("a view shows a channel without voices, or channels out of order");
        // The first voice is the one sounding now.
        v.sum += std::llround(ch.voices[0].amplitude * fullScale);
        if (ch.count > 1) v.settled = false;
    }
    if (peak) v.peak.value = tono_view_peak(view, &v.peak.at);
    tono_view_free(view);
    return v;
}

void expectPeak(const Peak& got, double value, int32_t at, int32_t orAt, int32_t viewedAt) {
    if (std::fabs(got.value - value) <= 2 * peakRounding && (got.at == at || got.at == orAt)) return;
    std::fprintf(stderr,
                 "the view at frame %d gives a peak of %.9f at frame %d; the views frame by frame give %.9f at "
                 "frame %d\n",
                 viewedAt, got.value, got.at, value, at);
    std::abort();
}

// Renders `n` frames one at a time with a view before each and after the
// last, and checks the first view's peak against what the others show: the
// loudest of the frames rendered, or what the last view gives for the
// frames after them.
void viewedFrames(tono_ctx* ctx, double rate, int32_t n, int32_t* mix) {
    const int32_t start = tono_now(ctx);
    const Viewed first = viewNow(ctx, rate, true);
    int64_t loudest = first.sum;
    int32_t loudestAt = start;
    Viewed v = first;
    for (int32_t f = 0; f < n; ++f) {
        tono_gen32(ctx, mix + 2 * static_cast<std::ptrdiff_t>(f), 1);
        const Viewed before = v;
        v = viewNow(ctx, rate, f + 1 == n);
        if (before.settled && (v.sum != before.sum || !v.settled))
            fail("a view with nothing more to come was followed by a change");
        if (f + 1 < n && v.sum > loudest) {
            loudest = v.sum;
            loudestAt = tono_now(ctx);
        }
    }
    const int32_t end = tono_now(ctx);
    if (v.settled) expectPeak(v.peak, static_cast<double>(v.sum) / fullScale, end, end, end);
    // A view sees the schedule up to half the clock's range ahead: an event
    // further on counts as past, and one the clock brings within that
    // horizon while the frames render changes what the last view sees. A
    // peak that far ahead of either view says nothing of the frames between.
    const auto ahead = [](int32_t at, int32_t from) { return static_cast<uint32_t>(at) - static_cast<uint32_t>(from); };
    constexpr uint32_t nearTheHorizon = uint32_t{1} << 30;
    if (ahead(first.peak.at, start) > nearTheHorizon || ahead(v.peak.at, end) > nearTheHorizon) return;
    const double seen = static_cast<double>(loudest) / fullScale;
    if (seen > v.peak.value + peakRounding)
        expectPeak(first.peak, seen, loudestAt, loudestAt, start);
    else if (seen < v.peak.value - peakRounding)
        expectPeak(first.peak, v.peak.value, v.peak.at, v.peak.at, start);
    else  // as good as equal: the rounding cannot tell which comes first
        expectPeak(first.peak, v.peak.value, loudestAt, v.peak.at, start);
}

// tono_gen32 in pieces, some of them frame by frame with views, the dither
// applied here; after the frames, now and then some more frame by frame
// with views, which nothing compares.
const Samples& pieces32(const Schedule& s, FuzzedDataProvider& in, const End& end) {
    static Samples out;
    static std::vector<int32_t> mix(std::size_t{2} << maxLengthBits);
    tono_ctx* ctx = contextOf(s);
    int16_t* samples = out.frames(s.frames);
    uint16_t d = zoverar::dither_state();
    int viewed = 0;
    for (int32_t done = 0, pieces = 0; done < s.frames; ++pieces) {
        int32_t n = s.frames - done;
        const bool cut = pieces + 1 < maxPieces && in.remaining_bytes() > 0;
        const bool view = cut && viewed < maxViewedPieces && in.ConsumeIntegralInRange(0, 3) == 0;
        if (view) {
            n = std::min(n, in.ConsumeIntegralInRange(1, maxViewedFrames));
            viewedFrames(ctx, s.rate, n, mix.data());
            ++viewed;
        } else {
            if (cut) n = in.ConsumeIntegralInRange(1, n);
            tono_gen32(ctx, mix.data(), n);
        }
        for (int32_t f = 0; f < n; ++f) {
            d = zoverar::dither_next(d);
            *samples++ = zoverar::dither_sample(mix[2 * static_cast<std::size_t>(f)], d);
            *samples++ = zoverar::dither_sample(mix[2 * static_cast<std::size_t>(f) + 1], d);
        }
        done += n;
    }
    zoverar::set_dither_state(d);
    expectEnd(ctx, end, "tono_gen32 in pieces");
    if (viewed < maxViewedPieces && in.ConsumeBool())
        viewedFrames(ctx, s.rate, in.ConsumeIntegralInRange(1, maxViewedFrames), mix.data());
    tono_term(ctx);
    return out;
}

// Workers render the frames in pieces taken in an order of the input's
// choosing, each worker seeking forward or back to its piece.
const Samples& workerPieces(tono_ctx* ctx, const Schedule& s, FuzzedDataProvider& in) {
    static Samples out;
    std::vector<int32_t> starts{0};
    while (starts.back() < s.frames && starts.size() < maxPieces)
        starts.push_back(std::min(s.frames, starts.back() + in.ConsumeIntegralInRange(1, s.frames)));
    if (starts.back() < s.frames) starts.push_back(s.frames);
    std::vector<std::size_t> order(starts.size() - 1);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[in.ConsumeIntegralInRange<std::size_t>(0, i - 1)]);

    tono_worker* workers[2] = {tono_worker_new(ctx), tono_worker_new(ctx)};
    const int32_t origin = tono_now(ctx);
    int16_t* samples = out.frames(s.frames);
    for (const std::size_t piece : order) {
        tono_worker* w = workers[in.ConsumeBool() ? 1 : 0];
        const auto at = static_cast<int32_t>(static_cast<uint32_t>(origin) + static_cast<uint32_t>(starts[piece]));
        if (tono_worker_seek(w, at) != 0) {
            std::fprintf(stderr, "a worker refused to seek to frame %d of its schedule\n", starts[piece]);
            std::abort();
        }
        tono_worker_gen(w, samples + 2 * static_cast<std::size_t>(starts[piece]), starts[piece + 1] - starts[piece]);
    }
    tono_worker_free(workers[0]);
    tono_worker_free(workers[1]);
    return out;
}

const Samples& parallelRender(const Schedule& s, FuzzedDataProvider& in, const End& end) {
    static player::RenderCrew crew(maxThreads);
    static Samples out;
    tono_ctx* ctx = contextOf(s);
    const auto threads = in.ConsumeIntegralInRange<unsigned>(2, maxThreads);
    // A few chunks: each costs a hand-over between threads, and the seeks
    // between them are what is tested.
    const int32_t fewest = (s.frames + maxChunks - 1) / maxChunks;
    const int32_t chunk = in.ConsumeIntegralInRange(fewest, std::max(fewest, s.frames));
    const player::ChunkGrid grid{chunk, in.ConsumeIntegralInRange(0, 2 * chunk)};
    out.size = 0;
    const auto write = [](const void* bytes, int32_t len) {
        const auto n = static_cast<std::size_t>(len) / sizeof(int16_t);
        if (out.size + n > out.buffer.size()) fail("the parallel render handed out more frames than asked");
        std::memcpy(out.data() + out.size, bytes, n * sizeof(int16_t));
        out.size += n;
    };
    const int32_t done = player::renderInOrder(ctx, s.frames, crew, threads, grid, write, [] { return false; });
    if (done != s.frames) fail("the parallel render handed out fewer frames than asked");
    expectEnd(ctx, end, "the parallel render");
    tono_term(ctx);
    return out;
}

// The WAV writer into a file in memory, opened by name as the player opens
// out.wav; the samples read back from behind the header.
struct MemoryFile {
    int fd = memfd_create("out.wav", 0);
    std::string name = "/proc/self/fd/" + std::to_string(fd);

    // The whole file, into a buffer kept for the next.
    const std::string& read() {
        bytes.resize(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
        return bytes;
    }

    std::string bytes;
};

uint32_t le32(const std::string& bytes, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// The plain render, through the WAV writer; where it leaves the context and
// the dither. The context may have served workers before: they only read it.
const Samples& wavWriter(tono_ctx* ctx, const Schedule& s, FuzzedDataProvider& in, End& end) {
    static MemoryFile file;
    static Samples out;
    if (file.fd < 0) std::abort();
    try {
        player::writeWavFile(ctx, s.frames, file.name.c_str(), in.ConsumeIntegralInRange(1u, maxThreads));
    } catch (const player::FatalMessage& message) {
        std::fprintf(stderr, "the WAV writer failed: %s\n", message.text.c_str());
        std::abort();
    }
    end = {tono_now(ctx), zoverar::dither_state(), viewOf(ctx)};
    tono_term(ctx);

    const std::string& bytes = file.read();
    const auto dataSize = 4 * static_cast<uint32_t>(s.frames);
    if (bytes.size() != 44 + std::size_t{dataSize} || le32(bytes, 4) != 36 + dataSize || le32(bytes, 40) != dataSize) {
        std::fprintf(stderr, "the WAV file is %zu bytes, its header claims %u of data, for %d frames\n", bytes.size(),
                     le32(bytes, 40), s.frames);
        std::abort();
    }
    int16_t* samples = out.frames(s.frames);
    for (std::size_t i = 0; i < out.size; ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned char>(bytes[44 + 2 * i]) |
                                                            (static_cast<unsigned char>(bytes[45 + 2 * i]) << 8)));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const Schedule s = scheduleOf(in);
    tono_ctx* ctx = contextOf(s);
    const Samples& byWorkers = workerPieces(ctx, s, in);
    End end{};
    const Samples& plain = wavWriter(ctx, s, in, end);
    expectSame(byWorkers, plain, "render workers in pieces");
    expectSame(pieces32(s, in, end), plain, "tono_gen32 in pieces");
    expectSame(parallelRender(s, in, end), plain, "the parallel render");
    return 0;
}
