// Speed of the inner loops of rendering, in each variant: the voice loops
// (one channel's sliding voice into the mix: the binaural, noise and pulse
// voices, the recording voice, and the binaural and pulse voices holding
// their tones) and the dithered reduction of the mix to 16-bit frames.
// Reported per channel-frame (one stereo frame of one channel) in nanoseconds and in
// core cycles. A variant that the processor lacks is skipped with a line
// that says so: where the processor has no AVX-512, as on the machines this
// project is built on, the AVX-512 loops cannot be timed at all (the tests
// run them through emulation, which says nothing of their speed).
//
// Cycles: the machine may not expose a cycle counter, and its clock may run
// above the nominal rate, so the core clock is measured first with a chain
// of dependent additions, each of which takes exactly one cycle.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <cstdlib>

#include "binaural.h"
#include "context.h"
#include "cpu_features.h"
#include "dither.h"
#include "noise.h"
#include "pulse.h"
#include "recording_bed.h"
#include "sine_table.h"
#include "zoverar.h"

namespace zoverar {
namespace {

constexpr int32_t stretch = 4096;  // the mix buffer's length at 44100 frames per second

// Core cycles per nanosecond, or 0 where it cannot be measured.
double core_ghz() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const double ghz = [] {
        constexpr int rounds = 2'000'000;  // 32 dependent additions each
        double best = 0;
        for (int attempt = 0; attempt < 5; ++attempt) {
            uint64_t x = 0;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < rounds; ++i) {
                asm volatile(
                    ".rept 32\n\t"
                    "add $1, %0\n\t"
                    ".endr"
                    : "+r"(x));
            }
            const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
            const double rate = 32.0 * rounds / took.count();
            if (rate > best) best = rate;
        }
        return best;
    }();
    return ghz;
#else
    return 0;
#endif
}

// Per channel-frame figures for `frames` frames an iteration, timed over
// the whole run of iterations.
class frame_timer {
public:
    explicit frame_timer(int64_t frames) : frames_(frames), start_(std::chrono::steady_clock::now()) {}

    void report(benchmark::State& state) const {
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start_;
        const double total = static_cast<double>(frames_) * static_cast<double>(state.iterations());
        state.SetItemsProcessed(static_cast<int64_t>(total));
        state.counters["ns_per_frame"] = took.count() / total;
        if (core_ghz() > 0) state.counters["cycles_per_frame"] = took.count() / total * core_ghz();
    }

private:
    int64_t frames_;
    std::chrono::steady_clock::time_point start_;
};

using voice_loop = void (*)(bin_voice*, int32_t, int32_t*);
using reduction = uint16_t (*)(const int32_t*, int16_t*, int32_t, uint16_t);

// A voice halfway through a slide from '200+10/50' to '300+4/10'.
bin_voice sliding_voice() {
    bin_voice v{};
    v.phase_l = 0x12345678u;
    v.phase_r = 0x9ABCDEF0u;
    v.carrier = 24000000;
    v.beat = 300000;
    v.carrier_frac = 0x1234;
    v.beat_frac = 0x8000;
    v.amp = 0x50000000u;
    v.carrier_inc = 14473135;
    v.beat_inc = -434195;
    v.amp_inc = -38956;
    return v;
}

// Whether the processor runs a variant; a skip that says why not.
struct needs {
    bool (*runs)();
    const char* lacking;
};

constexpr needs everywhere{[] { return true; }, ""};
#if ZOVERAR_HAVE_AVX2_CODE
constexpr needs avx2{cpu_can_run_avx2, "this processor lacks AVX2"};
#endif
#if ZOVERAR_HAVE_AVX512_CODE
constexpr needs avx512{cpu_can_run_avx512, "this processor lacks AVX-512 (F, BW, VL): its loops cannot be timed here"};
#endif

bool skipped(benchmark::State& state, const needs& n) {
    if (n.runs()) return false;
    state.SkipWithError(n.lacking);
    return true;
}

// The same voice holding its tones: only the amplitude moves.
bin_voice steady_voice() {
    bin_voice v = sliding_voice();
    v.carrier_inc = v.beat_inc = 0;
    return v;
}

void voice_loop_bench(benchmark::State& state, voice_loop loop, needs n, const bin_voice& start) {
    if (skipped(state, n)) return;
    sin_table_setup();
    std::vector<int32_t> mix(2 * stretch);
    core_ghz();  // measured before the timing starts
    const frame_timer timer(stretch);
    for (auto _ : state) {
        bin_voice v = start;
        loop(&v, stretch, mix.data());
        benchmark::DoNotOptimize(mix.data());
        benchmark::ClobberMemory();
    }
    timer.report(state);
}

void BM_VoiceLoop(benchmark::State& state, voice_loop loop, needs n) {
    voice_loop_bench(state, loop, n, sliding_voice());
}

void BM_SteadyVoiceLoop(benchmark::State& state, voice_loop loop, needs n) {
    voice_loop_bench(state, loop, n, steady_voice());
}

// The voice that `spec` makes, sliding into `target` over ten seconds: the
// record its type's `gen` renders.
template <class Record>
Record sliding(const char* spec, const char* target) {
    tono_ctx* ctx = tono_init(44100);
    char* message = nullptr;
    for (const char* text : {spec, target}) {
        message = tono_set(ctx, 1, text == spec ? 0 : 441000, text == target, text);
        if (message != nullptr) std::abort();
    }
    const voice* v = ctx->channels->first;
    while (v->next != nullptr && v->next->next != nullptr) v = v->next;  // the voice before the target
    Record record = *static_cast<const Record*>(v);
    tono_term(ctx);
    record.next = nullptr;
    return record;
}

// One of the other kinds' loops in one of its variants.
template <class Record>
void BM_KindLoop(benchmark::State& state, void (*loop)(Record*, int32_t, int32_t*), needs n, const char* spec,
                 const char* target) {
    if (skipped(state, n)) return;
    std::vector<int32_t> mix(2 * stretch);
    const Record start = sliding<Record>(spec, target);
    core_ghz();
    const frame_timer timer(stretch);
    for (auto _ : state) {
        Record v = start;
        loop(&v, stretch, mix.data());
        benchmark::DoNotOptimize(mix.data());
        benchmark::ClobberMemory();
    }
    timer.report(state);
}

void BM_NoiseLoop(benchmark::State& state, void (*loop)(noise_voice*, int32_t, int32_t*), needs n, const char* spec,
                  const char* target) {
    BM_KindLoop<noise_voice>(state, loop, n, spec, target);
}

void BM_PulseLoop(benchmark::State& state, void (*loop)(pulse_voice*, int32_t, int32_t*), needs n, const char* spec,
                  const char* target) {
    BM_KindLoop<pulse_voice>(state, loop, n, spec, target);
}

// A recording voice at 30 %, sliding to 10 % over ten seconds when
// `sliding`, from a context that lives on: the voice reads its frames. Ten
// seconds of a recording, mono or stereo, so that the loop's reads come
// from memory as a long recording's do.
bed_voice recording_voice(int channels, bool sliding) {
    static std::vector<int16_t> frames = [] {
        std::vector<int16_t> samples(2 * 441000);
        uint32_t seed = 1;
        for (int16_t& sample : samples) sample = static_cast<int16_t>((seed = seed * 1664525u + 1013904223u) >> 16);
        return samples;
    }();
    tono_ctx* ctx = tono_init(44100);  // kept: the voice reads its recording
    if (tono_recording(ctx, "bed.wav", frames.data(), 441000, channels) != nullptr) std::abort();
    if (tono_set(ctx, 1, 0, 0, "bed.wav/30") != nullptr) std::abort();
    if (tono_set(ctx, 1, 441000, sliding, "bed.wav/10") != nullptr) std::abort();
    bed_voice record = *static_cast<const bed_voice*>(ctx->channels->first->next);
    record.next = nullptr;
    return record;
}

void BM_RecordingLoop(benchmark::State& state, void (*loop)(bed_voice*, int32_t, int32_t*), needs n, int channels,
                      bool sliding) {
    if (skipped(state, n)) return;
    std::vector<int32_t> mix(2 * stretch);
    const bed_voice start = recording_voice(channels, sliding);
    core_ghz();
    const frame_timer timer(stretch);
    int64_t round = 0;
    for (auto _ : state) {
        // On through the recording, a stretch further each time.
        bed_voice v = start;
        v.index = static_cast<uint32_t>(round++ * stretch % (441000 - 4410 - stretch));
        loop(&v, stretch, mix.data());
        benchmark::DoNotOptimize(mix.data());
        benchmark::ClobberMemory();
    }
    timer.report(state);
}

void BM_Reduction(benchmark::State& state, reduction reduce, needs n) {
    if (skipped(state, n)) return;
    std::vector<int32_t> mix(2 * stretch);
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = static_cast<int32_t>(static_cast<uint32_t>(i) * 2654435761u);
    std::vector<int16_t> out(2 * stretch);
    uint16_t d = 0;
    core_ghz();
    const frame_timer timer(stretch);
    for (auto _ : state) {
        d = reduce(mix.data(), out.data(), stretch, d);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    timer.report(state);
}

BENCHMARK_CAPTURE(BM_VoiceLoop, scalar, bin_gen_scalar, everywhere);
BENCHMARK_CAPTURE(BM_SteadyVoiceLoop, scalar, bin_gen_scalar, everywhere);
BENCHMARK_CAPTURE(BM_NoiseLoop, white_scalar, noise_gen_scalar, everywhere, "white/30", "white/10");
BENCHMARK_CAPTURE(BM_NoiseLoop, pink_scalar, noise_gen_scalar, everywhere, "pink/30", "pink/10");
BENCHMARK_CAPTURE(BM_NoiseLoop, brown_scalar, noise_gen_scalar, everywhere, "brown/30", "brown/10");
BENCHMARK_CAPTURE(BM_NoiseLoop, pink_into_brown_scalar, noise_gen_scalar, everywhere, "pink/30", "brown/10");
BENCHMARK_CAPTURE(BM_PulseLoop, sliding_scalar, pulse_gen_scalar, everywhere, "200@10/50", "300@4/10");
BENCHMARK_CAPTURE(BM_RecordingLoop, stereo_sliding_scalar, bed_gen_scalar, everywhere, 2, true);
BENCHMARK_CAPTURE(BM_RecordingLoop, stereo_steady_scalar, bed_gen_scalar, everywhere, 2, false);
BENCHMARK_CAPTURE(BM_RecordingLoop, mono_sliding_scalar, bed_gen_scalar, everywhere, 1, true);
BENCHMARK_CAPTURE(BM_PulseLoop, steady_scalar, pulse_gen_scalar, everywhere, "200@10/50", "200@10/50");
BENCHMARK_CAPTURE(BM_Reduction, scalar, dither_reduce_scalar, everywhere);
#if ZOVERAR_HAVE_AVX2_CODE
BENCHMARK_CAPTURE(BM_VoiceLoop, avx2, bin_gen_avx2, avx2);
BENCHMARK_CAPTURE(BM_SteadyVoiceLoop, avx2, bin_gen_avx2, avx2);
BENCHMARK_CAPTURE(BM_RecordingLoop, stereo_sliding_avx2, bed_gen_avx2, avx2, 2, true);
BENCHMARK_CAPTURE(BM_RecordingLoop, stereo_steady_avx2, bed_gen_avx2, avx2, 2, false);
BENCHMARK_CAPTURE(BM_RecordingLoop, mono_sliding_avx2, bed_gen_avx2, avx2, 1, true);
BENCHMARK_CAPTURE(BM_NoiseLoop, white_avx2, noise_gen_avx2, avx2, "white/30", "white/10");
BENCHMARK_CAPTURE(BM_NoiseLoop, pink_avx2, noise_gen_avx2, avx2, "pink/30", "pink/10");
BENCHMARK_CAPTURE(BM_NoiseLoop, brown_avx2, noise_gen_avx2, avx2, "brown/30", "brown/10");
BENCHMARK_CAPTURE(BM_NoiseLoop, pink_into_brown_avx2, noise_gen_avx2, avx2, "pink/30", "brown/10");
BENCHMARK_CAPTURE(BM_PulseLoop, sliding_avx2, pulse_gen_avx2, avx2, "200@10/50", "300@4/10");
BENCHMARK_CAPTURE(BM_PulseLoop, steady_avx2, pulse_gen_avx2, avx2, "200@10/50", "200@10/50");
BENCHMARK_CAPTURE(BM_Reduction, avx2, dither_reduce_avx2, avx2);
#endif
#if ZOVERAR_HAVE_AVX512_CODE
BENCHMARK_CAPTURE(BM_VoiceLoop, avx512, bin_gen_avx512, avx512);
BENCHMARK_CAPTURE(BM_SteadyVoiceLoop, avx512, bin_gen_avx512, avx512);
BENCHMARK_CAPTURE(BM_NoiseLoop, white_avx512, noise_gen_avx512, avx512, "white/30", "white/10");
BENCHMARK_CAPTURE(BM_NoiseLoop, pink_avx512, noise_gen_avx512, avx512, "pink/30", "pink/10");
BENCHMARK_CAPTURE(BM_NoiseLoop, brown_avx512, noise_gen_avx512, avx512, "brown/30", "brown/10");
BENCHMARK_CAPTURE(BM_NoiseLoop, pink_into_brown_avx512, noise_gen_avx512, avx512, "pink/30", "brown/10");
BENCHMARK_CAPTURE(BM_PulseLoop, sliding_avx512, pulse_gen_avx512, avx512, "200@10/50", "300@4/10");
BENCHMARK_CAPTURE(BM_Reduction, avx512, dither_reduce_avx512, avx512);
#endif

}  // namespace
}  // namespace zoverar

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (zoverar::core_ghz() > 0) benchmark::AddCustomContext("core_clock_GHz", std::to_string(zoverar::core_ghz()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
