// The variants of the voice loop and of the dithered reduction: each one the
// processor runs gives the reference frames, and the vector variants match
// the one-frame-at-a-time loops sample for sample and state for state, over
// edge states and a seeded sweep of every field over its full range.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "binaural.h"
#include "cpu_features.h"
#include "dither.h"
#include "sine_table.h"
#include "zoverar.h"

namespace zoverar {
namespace {

constexpr int32_t I32_MIN = std::numeric_limits<int32_t>::min();
constexpr int32_t I32_MAX = std::numeric_limits<int32_t>::max();

using voice_loop = void (*)(bin_voice*, int32_t, int32_t*);
using reduction = uint16_t (*)(const int32_t*, int16_t*, int32_t, uint16_t);

struct variant {
    const char* name;
    voice_loop loop;
    reduction reduce;
    bool runs;  // whether this processor can run it
};

std::vector<variant> variants() {
    std::vector<variant> all{{"scalar", bin_gen_scalar, dither_reduce_scalar, true}};
#if ZOVERAR_HAVE_AVX2_CODE
    all.push_back({"avx2", bin_gen_avx2, dither_reduce_avx2, cpu_has_avx2()});
#endif
    return all;
}

// The vector variants, or a skip that says why there are none to test.
#define VECTOR_VARIANTS_OR_SKIP(list)                                                           \
    std::vector<variant> list;                                                                  \
    for (const variant& v : variants())                                                         \
        if (v.loop != bin_gen_scalar && v.runs) list.push_back(v);                              \
    if (list.empty())                                                                           \
        GTEST_SKIP() << "this processor (or this build) has no AVX2: only the scalar loops run " \
                        "and are tested here"

// A voice state with every field of the loop; the header stays zero.
bin_voice state(uint32_t phase_l, uint32_t phase_r, int32_t carrier, int32_t beat, int32_t carrier_frac,
                int32_t beat_frac, uint32_t amp, int32_t carrier_inc, int32_t beat_inc, int32_t amp_inc) {
    bin_voice v{};
    v.phase_l = phase_l;
    v.phase_r = phase_r;
    v.carrier = carrier;
    v.beat = beat;
    v.carrier_frac = carrier_frac;
    v.beat_frac = beat_frac;
    v.amp = amp;
    v.carrier_inc = carrier_inc;
    v.beat_inc = beat_inc;
    v.amp_inc = amp_inc;
    return v;
}

std::string describe(const bin_voice& v) {
    std::ostringstream s;
    s << std::hex << "phase " << v.phase_l << "/" << v.phase_r << " carrier " << v.carrier << "." << v.carrier_frac
      << " inc " << v.carrier_inc << " beat " << v.beat << "." << v.beat_frac << " inc " << v.beat_inc << " amp "
      << v.amp << " inc " << v.amp_inc;
    return s.str();
}

bool same_state(const bin_voice& a, const bin_voice& b) {
    return a.next == b.next && a.time == b.time && a.off == b.off && a.type == b.type && describe(a) == describe(b);
}

class LoopVariantsTest : public ::testing::Test {
protected:
    void SetUp() override { sin_table_setup(); }
};

// Runs `loop` over `count` frames of `start` into a mix that begins `offset`
// values into a buffer of recognisable values, with guards after it.
struct voice_run {
    bin_voice end;
    std::vector<int32_t> buffer;
};

voice_run run_voice(voice_loop loop, const bin_voice& start, int32_t count, int offset, uint32_t seed) {
    std::mt19937 fill(seed);
    voice_run r{start, std::vector<int32_t>(static_cast<std::size_t>(offset + 2 * count + 16))};
    for (int32_t& x : r.buffer) x = static_cast<int32_t>(fill());
    loop(&r.end, count, r.buffer.data() + offset);
    return r;
}

// Compares a vector variant with the scalar loop; reports the first
// differing value (frame and side) and the end states.
::testing::AssertionResult voice_loops_agree(const variant& v, const bin_voice& start, int32_t count, int offset,
                                             uint32_t seed) {
    const voice_run want = run_voice(bin_gen_scalar, start, count, offset, seed);
    const voice_run got = run_voice(v.loop, start, count, offset, seed);
    for (std::size_t i = 0; i < want.buffer.size(); ++i) {
        if (want.buffer[i] == got.buffer[i]) continue;
        const auto at = static_cast<int64_t>(i) - offset;
        return ::testing::AssertionFailure()
               << v.name << " differs at frame " << at / 2 << (at % 2 == 0 ? " left" : " right") << ": "
               << got.buffer[i] << " instead of " << want.buffer[i] << "; start " << describe(start) << ", "
               << count << " frames";
    }
    if (!same_state(want.end, got.end))
        return ::testing::AssertionFailure() << v.name << " ends in " << describe(got.end) << " instead of "
                                             << describe(want.end) << "; start " << describe(start) << ", "
                                             << count << " frames";
    return ::testing::AssertionSuccess();
}

TEST_F(LoopVariantsTest, EveryVariantTheProcessorRunsGivesTheReferenceFrames) {
    for (const variant& v : variants()) {
        if (!v.runs) continue;
        SCOPED_TRACE(v.name);
        // '200+10/50' from zero phases: its first frame.
        bin_voice tone = state(0, 0, 19478310, 486958, 0, 0, 0x7FFFFFFF, 0, 0, 0);
        int32_t first[2] = {0, 0};
        v.loop(&tone, 1, first);
        EXPECT_EQ(tone.phase_l, 0x0130A554u);
        EXPECT_EQ(tone.phase_r, 0x0121C8F8u);
        EXPECT_EQ(first[0], 31340321);
        EXPECT_EQ(first[1], 29813547);

        // The slide from '200+10/50' to '300+4/10' over a second.
        bin_voice slide = state(0, 0, 19478310, 486958, 0, 0, 0x7FFFFFFF, 14473135, -434195, -38956);
        std::vector<int32_t> mix(2 * 44100);
        v.loop(&slide, 44100, mix.data());
        EXPECT_EQ(slide.carrier, 29217464);
        EXPECT_EQ(slide.carrier_frac, 0xDE7C);
        EXPECT_EQ(slide.amp, 429524047u);
    }
}

struct edge_state {
    const char* what;
    bin_voice start;
};

const edge_state edge_states[] = {
    {"steady tone", state(0, 0, 19478310, 486958, 0, 0, 0x7FFFFFFF, 0, 0, 0)},
    {"phases just before the wrap",
     state(0xFFFFFFF0u, 0xFFFFFFFFu, 0x00010000, 0x00008000, 0, 0, 0xFFFFFFFFu, 0, 0, 0)},
    {"increments at their largest", state(0x80000000u, 0x7FFFFFFFu, I32_MAX, I32_MAX, 65535, 65535, 0xFFFFFFFFu,
                                          0x7FFF0000, 0x7FFF0000, 0)},
    {"increments at their smallest",
     state(1, 2, -2147483647, -2147483647, 0, 0, 0xFFFFFFFFu, -2147483647, -2147483647, 0)},
    {"fractions at 65535 with the smallest steps that carry", state(5, 7, 100, -100, 65535, 65535, 0x40000000u, 1, 1, 0)},
    {"fractions at 0 with steps that borrow", state(5, 7, 100, -100, 0, 0, 0x40000000u, -1, -65537, 0)},
    {"a carrier step beyond the cap, whose fraction overflows",
     state(3, 9, 1000, 10, 65535, 0, 0xFFFFFFFFu, 0x7FFF0001, 0x7FFF0000, 0)},
    {"a beat step beyond the cap, whose fraction overflows",
     state(3, 9, 1000, 10, 0, 65535, 0xFFFFFFFFu, 0, I32_MAX, 0)},
    {"the step that can be stored but not capped", state(3, 9, 1000, 10, 0, 65535, 0xFFFFFFFFu, 0, I32_MIN, 0)},
    {"fractions out of range, brought in by the first frame",
     state(3, 9, 1000, 10, 0x00010000, -1, 0xFFFFFFFFu, 12345, -54321, 0)},
    {"fractions at the ends of 32 bits", state(3, 9, I32_MIN, I32_MAX, I32_MIN, I32_MAX, 0x80000000u, 7, -7, 0)},
    {"a fade that reaches silence after 9 frames", state(0x12345678u, 0x9ABCDEF0u, 40000000, 300000, 0, 0,
                                                         9u * 0x100000u, 0, 0, -0x100000)},
    {"a fade that reaches full scale after 2 frames", state(0x40000000u, 0xC0000000u, 40000000, -300000, 0, 0, 1,
                                                            0, 0, 0x7FFFFFFF)},
    {"a fade down from full scale", state(0, 0, 40000000, -300000, 0, 0, 0xFFFFFFFFu, 0, 0, -2147483647)},
    {"everything moving at once", state(0xDEADBEEFu, 0x01234567u, 29217464, -486958, 0xDE7C, 0x1234, 0x7FFFFFFF,
                                        14473135, -434195, -38956)},
    // One table index a frame: every index and both ends of the fraction,
    // the steepest differences (at 0 and 2048) and the closing entry.
    {"every index, fraction 0 on the left and 511 on the right",
     state(0, 511u << 11, 1 << 20, 0, 0, 0, 0xFFFFFFFFu, 0, 0, 0)},
    {"every index with the amplitude factor rising through every value",
     state(0xFFF00000u, 0xFFFFF800u, 1 << 20, 0, 0, 0, 0, 0, 0, 0x100000)},
    // Eight frames' step of a fraction that never carries, that carries in
    // all lanes but one, and that borrows.
    {"eight frames' steps whole numbers", state(7, 11, 3000000, 40000, 0x1234, 0xFFFF, 0x40000000u, 0x2000, -0x4000, 0)},
    {"eight frames' steps just below whole numbers",
     state(7, 11, 3000000, 40000, 0x0001, 0xFFFF, 0x40000000u, 0x1FFF, 0x3FFFF, 0)},
    {"steps that borrow in some lanes", state(7, 11, 3000000, -40000, 0x8000, 0x0, 0x40000000u, -0x1001, -0x7FF, 0)},
};

TEST_F(LoopVariantsTest, VectorVoiceLoopMatchesTheScalarOneOnEdgeStates) {
    VECTOR_VARIANTS_OR_SKIP(vector_variants);
    const int32_t lengths[] = {1, 2, 7, 8, 9, 15, 16, 17, 63, 4096, 4101};
    const int offsets[] = {0, 1, 3, 7};  // in 32-bit values from a 32-byte boundary
    for (const variant& v : vector_variants)
        for (const edge_state& e : edge_states)
            for (int32_t count : lengths)
                for (int offset : offsets)
                    EXPECT_TRUE(voice_loops_agree(v, e.start, count, offset, static_cast<uint32_t>(count)))
                        << e.what << ", offset " << offset;
}

// A field drawn over its full range, from the range a voice's slides keep
// it in, or from the values at the ends of either.
class field_source {
public:
    explicit field_source(uint32_t seed) : rng(seed) {}

    uint32_t any() { return static_cast<uint32_t>(rng()); }
    int32_t any_signed() { return static_cast<int32_t>(any()); }

    int32_t fraction() {
        switch (any() % 4) {
        case 0: return any_signed();
        case 1: return (any() & 1) ? 0 : 65535;
        default: return static_cast<int32_t>(any() & 0xFFFF);
        }
    }
    int32_t frequency_step() {
        switch (any() % 6) {
        case 0: return any_signed();
        case 1: return pick({0x7FFF0000, 0x7FFF0001, I32_MAX, I32_MIN, -2147483647, 0});
        case 2: return 0;
        default: return signed_magnitude(1 + any() % 31);
        }
    }
    int32_t amplitude_step() {
        switch (any() % 4) {
        case 0: return any_signed();
        case 1: return pick({0, 1, -1, I32_MAX, -2147483647});
        default: return signed_magnitude(12 + any() % 20);
        }
    }
    int32_t length() {
        // Mostly short stretches, as a block cut by voice changes gives them.
        const uint32_t bits = any() % 13;
        return 1 + static_cast<int32_t>(any() % (1u << bits));
    }

private:
    // A value of either sign whose size is a random number shifted right by
    // `shift` (at least 1), so that small and large sizes are both common.
    int32_t signed_magnitude(uint32_t shift) {
        const auto size = static_cast<int32_t>(any() >> shift);
        return (any() & 1) ? size : -size;
    }
    int32_t pick(std::initializer_list<int32_t> values) { return values.begin()[any() % values.size()]; }
    std::mt19937 rng;
};

TEST_F(LoopVariantsTest, VectorVoiceLoopMatchesTheScalarOneOverASeededSweep) {
    VECTOR_VARIANTS_OR_SKIP(vector_variants);
    field_source field(20261222);
    for (int i = 0; i < 10000; ++i) {
        const bin_voice start =
            state(field.any(), field.any(), field.any_signed(), field.any_signed(), field.fraction(), field.fraction(),
                  field.any(), field.frequency_step(), field.frequency_step(), field.amplitude_step());
        const int32_t count = field.length();
        const int offset = static_cast<int>(field.any() % 8);
        for (const variant& v : vector_variants) {
            ASSERT_TRUE(voice_loops_agree(v, start, count, offset, field.any())) << "case " << i;
        }
    }
}

// A voice below the output's smallest amplitude step adds nothing, and
// bin_gen only moves its state on, in closed form: the same state as the
// frame-by-frame loop reaches, and the mix untouched, for steady quiet
// voices of any frequencies and slides, odd fractions and steps included.
TEST_F(LoopVariantsTest, QuietVoiceMovesOnAsTheScalarLoopMovesIt) {
    const variant dispatched{"bin_gen", [](bin_voice* v, int32_t n, int32_t* mix) { bin_gen(v, n, mix); }, nullptr,
                             true};
    const uint32_t quiet_amps[] = {0, 1, 0xFFFFF, 0x100000};  // the last is the first audible step
    field_source field(20261225);
    for (int i = 0; i < 4000; ++i) {
        const bin_voice start =
            state(field.any(), field.any(), field.any_signed(), field.any_signed(), field.fraction(), field.fraction(),
                  i % 2 == 0 ? quiet_amps[field.any() % 4] : field.any() & 0xFFFFF, field.frequency_step(),
                  field.frequency_step(), i % 5 == 0 ? field.amplitude_step() : 0);
        const int32_t count = i % 100 == 0 ? 200000 : field.length();
        ASSERT_TRUE(voice_loops_agree(dispatched, start, count, static_cast<int>(field.any() % 8), field.any()))
            << "case " << i;
    }
}

// Runs `reduce` over `frames` mix frames starting `offset` values into both
// buffers; the output buffer has guards after the frames.
struct reduction_run {
    uint16_t end;
    std::vector<int16_t> out;
};

reduction_run run_reduction(reduction reduce, const std::vector<int32_t>& mix, int32_t frames, int offset,
                            uint16_t d) {
    reduction_run r{0, std::vector<int16_t>(static_cast<std::size_t>(offset + 2 * frames + 16), 0x5A5A)};
    r.end = reduce(mix.data() + offset, r.out.data() + offset, frames, d);
    return r;
}

::testing::AssertionResult reductions_agree(const variant& v, const std::vector<int32_t>& mix, int32_t frames,
                                            int offset, uint16_t d) {
    const reduction_run want = run_reduction(dither_reduce_scalar, mix, frames, offset, d);
    const reduction_run got = run_reduction(v.reduce, mix, frames, offset, d);
    for (std::size_t i = 0; i < want.out.size(); ++i) {
        if (want.out[i] == got.out[i]) continue;
        const auto at = static_cast<int64_t>(i) - offset;
        return ::testing::AssertionFailure() << v.name << " differs at frame " << at / 2
                                             << (at % 2 == 0 ? " left" : " right") << ": " << got.out[i]
                                             << " instead of " << want.out[i] << "; dither " << d << ", " << frames
                                             << " frames";
    }
    if (want.end != got.end)
        return ::testing::AssertionFailure() << v.name << " leaves the dither at " << got.end << " instead of "
                                             << want.end << "; from " << d << " over " << frames << " frames";
    return ::testing::AssertionSuccess();
}

// Mix sums at the edges of the reduction: the ends of 32 bits (which wrap
// with the dither), and sums one below and at a step of the output.
std::vector<int32_t> edge_mix(std::size_t values) {
    const int32_t edges[] = {0, -1, 1, I32_MAX, I32_MIN, 65535, 65536, -65536, -65537, 2146955265, -2146955265};
    std::mt19937 rng(7);
    std::vector<int32_t> mix(values);
    for (std::size_t i = 0; i < values; ++i)
        mix[i] = (i % 3 == 2) ? static_cast<int32_t>(rng()) : edges[(i / 2 + i % 2 * 5) % std::size(edges)];
    return mix;
}

TEST_F(LoopVariantsTest, VectorReductionMatchesTheScalarOneOnEdgeStates) {
    VECTOR_VARIANTS_OR_SKIP(vector_variants);
    const std::vector<int32_t> mix = edge_mix(2 * 4200);
    const uint16_t states[] = {0, 1, 62303, 65535, 12345};
    const int32_t lengths[] = {0, 1, 7, 8, 9, 16, 17, 100, 4096, 4097};
    const int offsets[] = {0, 1, 3};
    for (const variant& v : vector_variants)
        for (uint16_t d : states)
            for (int32_t frames : lengths)
                for (int offset : offsets) EXPECT_TRUE(reductions_agree(v, mix, frames, offset, d));
}

TEST_F(LoopVariantsTest, VectorReductionMatchesTheScalarOneFromEveryDitherState) {
    VECTOR_VARIANTS_OR_SKIP(vector_variants);
    std::mt19937 rng(20261222);
    std::vector<int32_t> mix(2 * 64 + 8);
    for (int32_t& x : mix) x = static_cast<int32_t>(rng());
    for (const variant& v : vector_variants)
        for (uint32_t d = 0; d <= 0xFFFF; ++d) {
            const auto frames = static_cast<int32_t>(1 + rng() % 64);
            ASSERT_TRUE(reductions_agree(v, mix, frames, static_cast<int>(rng() % 8), static_cast<uint16_t>(d)));
        }
}

}  // namespace
}  // namespace zoverar
