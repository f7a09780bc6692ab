// Fuzz target: one schedule of voices of every kind rendered five ways,
// which must agree bit for bit: plain tono_gen, tono_gen32 frame by frame with the dither applied
// here, render workers in pieces of random length and order, the player's
// parallel render at 2 to 5 threads, and the player's WAV writer at 1 to 5
// threads. Each way starts from the same context, made afresh, and the same
// process-wide dither; the ways that move the context must leave its clock
// and the dither where plain rendering leaves them.
//
// The input chooses where the clock starts (near the wrap-around too), the
// events (channel, time, slide, a spec text built from its bytes), the
// length and how each way cuts it.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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

struct Event {
    int32_t channel;
    int32_t time;  // from the clock's start
    int slide;
    std::string spec;
};

struct Schedule {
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
    s.frames = in.ConsumeIntegralInRange(1, 12000);
    const int count = in.ConsumeIntegralInRange(0, 24);
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        Event e;
        e.channel = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 5) : in.ConsumeIntegral<int32_t>();
        e.time = in.ConsumeIntegralInRange(-2000, s.frames + 2000);
        e.slide = in.ConsumeBool() ? 1 : 0;
        e.spec = specText(in);
        s.events.push_back(std::move(e));
    }
    return s;
}

// A context holding the schedule, its clock at the schedule's start, and the
// process-wide dither where the schedule wants it.
tono_ctx* contextOf(const Schedule& s) {
    tono_ctx* ctx = tono_init(44100);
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

// Where plain rendering left the context and the dither.
struct End {
    int32_t now;
    uint16_t dither;
};

void expectSame(const std::vector<int16_t>& got, const std::vector<int16_t>& want, const char* way) {
    if (got == want) return;
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    std::fprintf(stderr, "%s differs from tono_gen at frame %zu (sample %zu)\n", way, i / 2, i);
    std::abort();
}

void expectEnd(tono_ctx* ctx, const End& want, const char* way) {
    if (tono_now(ctx) == want.now && zoverar::dither_state() == want.dither) return;
    std::fprintf(stderr, "%s leaves clock %d, dither %u; tono_gen leaves %d, %u\n", way, tono_now(ctx),
                 zoverar::dither_state(), want.now, want.dither);
    std::abort();
}

std::vector<int16_t> plainRender(const Schedule& s, End& end) {
    tono_ctx* ctx = contextOf(s);
    std::vector<int16_t> out(2 * static_cast<std::size_t>(s.frames));
    tono_gen(ctx, out.data(), s.frames);
    end = {tono_now(ctx), zoverar::dither_state()};
    tono_term(ctx);
    return out;
}

std::vector<int16_t> frameByFrame32(const Schedule& s, const End& end) {
    tono_ctx* ctx = contextOf(s);
    std::vector<int16_t> out;
    out.reserve(2 * static_cast<std::size_t>(s.frames));
    uint16_t d = zoverar::dither_state();
    int32_t mix[2];
    for (int32_t f = 0; f < s.frames; ++f) {
        tono_gen32(ctx, mix, 1);
        d = zoverar::dither_next(d);
        out.push_back(zoverar::dither_sample(mix[0], d));
        out.push_back(zoverar::dither_sample(mix[1], d));
    }
    zoverar::set_dither_state(d);
    expectEnd(ctx, end, "tono_gen32 frame by frame");
    tono_term(ctx);
    return out;
}

// Workers render the frames in pieces taken in an order of the input's
// choosing, each worker seeking forward or back to its piece.
std::vector<int16_t> workerPieces(const Schedule& s, FuzzedDataProvider& in) {
    tono_ctx* ctx = contextOf(s);
    std::vector<int32_t> starts{0};
    while (starts.back() < s.frames && starts.size() < 64)
        starts.push_back(std::min(s.frames, starts.back() + in.ConsumeIntegralInRange(1, 12000)));
    if (starts.back() < s.frames) starts.push_back(s.frames);
    std::vector<std::size_t> order(starts.size() - 1);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[in.ConsumeIntegralInRange<std::size_t>(0, i - 1)]);

    tono_worker* workers[2] = {tono_worker_new(ctx), tono_worker_new(ctx)};
    const int32_t origin = tono_now(ctx);
    std::vector<int16_t> out(2 * static_cast<std::size_t>(s.frames));
    for (const std::size_t piece : order) {
        tono_worker* w = workers[in.ConsumeBool() ? 1 : 0];
        const auto at = static_cast<int32_t>(static_cast<uint32_t>(origin) + static_cast<uint32_t>(starts[piece]));
        if (tono_worker_seek(w, at) != 0) {
            std::fprintf(stderr, "a worker refused to seek to frame %d of its schedule\n", starts[piece]);
            std::abort();
        }
        tono_worker_gen(w, out.data() + 2 * static_cast<std::size_t>(starts[piece]), starts[piece + 1] - starts[piece]);
    }
    tono_worker_free(workers[0]);
    tono_worker_free(workers[1]);
    tono_term(ctx);
    return out;
}

std::vector<int16_t> parallelRender(const Schedule& s, FuzzedDataProvider& in, const End& end) {
    tono_ctx* ctx = contextOf(s);
    const auto threads = in.ConsumeIntegralInRange<unsigned>(2, 5);
    // Chunks of a few hundred frames and more: each costs a hand-over
    // between threads, and the seeks between them are what is tested.
    const player::ChunkGrid grid{in.ConsumeIntegralInRange(300, 9000), in.ConsumeIntegralInRange(0, 9000)};
    std::vector<int16_t> out;
    const auto write = [&out](const void* bytes, int32_t len) {
        const auto* samples = static_cast<const int16_t*>(bytes);
        out.insert(out.end(), samples, samples + len / 2);
    };
    const int32_t done = player::renderInOrder(ctx, s.frames, threads, grid, write, [] { return false; });
    if (done != s.frames) std::abort();
    expectEnd(ctx, end, "the parallel render");
    tono_term(ctx);
    return out;
}

// The WAV writer into a file in memory, opened by name as the player opens
// out.wav; the samples read back from behind the header.
struct MemoryFile {
    int fd = memfd_create("out.wav", 0);
    std::string name = "/proc/self/fd/" + std::to_string(fd);

    std::string read() const {
        std::string bytes(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
        return bytes;
    }
};

uint32_t le32(const std::string& bytes, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

std::vector<int16_t> wavWriter(const Schedule& s, FuzzedDataProvider& in, const End& end) {
    static MemoryFile file;
    if (file.fd < 0) std::abort();
    tono_ctx* ctx = contextOf(s);
    try {
        player::writeWavFile(ctx, s.frames, file.name.c_str(), in.ConsumeIntegralInRange(1u, 5u));
    } catch (const player::FatalMessage& message) {
        std::fprintf(stderr, "the WAV writer failed: %s\n", message.text.c_str());
        std::abort();
    }
    expectEnd(ctx, end, "the WAV writer");
    tono_term(ctx);

    const std::string bytes = file.read();
    const auto dataSize = 4 * static_cast<uint32_t>(s.frames);
    if (bytes.size() != 44 + std::size_t{dataSize} || le32(bytes, 4) != 36 + dataSize || le32(bytes, 40) != dataSize) {
        std::fprintf(stderr, "the WAV file is %zu bytes, its header claims %u of data, for %d frames\n", bytes.size(),
                     le32(bytes, 40), s.frames);
        std::abort();
    }
    std::vector<int16_t> out(2 * static_cast<std::size_t>(s.frames));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned char>(bytes[44 + 2 * i]) |
                                                            (static_cast<unsigned char>(bytes[45 + 2 * i]) << 8)));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const Schedule s = scheduleOf(in);
    End end{};
    const std::vector<int16_t> plain = plainRender(s, end);
    expectSame(frameByFrame32(s, end), plain, "tono_gen32 frame by frame");
    expectSame(workerPieces(s, in), plain, "render workers in pieces");
    expectSame(parallelRender(s, in, end), plain, "the parallel render");
    expectSame(wavWriter(s, in, end), plain, "the WAV writer");
    return 0;
}
