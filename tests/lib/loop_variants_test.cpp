// The variants of the voice loop and of the dithered reduction: each one the
// processor runs gives the reference frames, and the vector variants match
// the one-frame-at-a-time loops sample for sample and state for state, over
// edge states and a seeded sweep of every field over its full range. The
// 16-lane loops are tested natively where the processor has AVX-512, and
// through emulation everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "avx512_emulated.h"
#include "binaural.h"
#include "cpu_features.h"
#include "dither.h"
#include "loop_variants.h"
#include "sine_table.h"
#include "voice_edge_states.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

using voice_loop = void (*)(bin_voice*, int32_t, int32_t*);
using reduction = uint16_t (*)(const int32_t*, int16_t*, int32_t, uint16_t);

std::vector<variant<voice_loop>> vector_voice_loops() {
    std::vector<variant<voice_loop>> all;
#if ZOVERAR_HAVE_AVX2_CODE
    all.push_back({"avx2", bin_gen_avx2, lacking_avx2()});
#endif
#if ZOVERAR_HAVE_AVX512_CODE
    all.push_back({"avx512", bin_gen_avx512, lacking_avx512()});
#endif
    all.push_back({"avx512_emulated", bin_gen_avx512_emulated, ""});
    return all;
}

std::vector<variant<voice_loop>> voice_loops() {
    std::vector<variant<voice_loop>> all{{"scalar", bin_gen_scalar, ""}};
    for (const auto& v : vector_voice_loops()) all.push_back(v);
    return all;
}

std::vector<variant<reduction>> vector_reductions() {
    std::vector<variant<reduction>> all;
#if ZOVERAR_HAVE_AVX2_CODE
    all.push_back({"avx2", dither_reduce_avx2, lacking_avx2()});
#endif
#if ZOVERAR_HAVE_AVX512_CODE
    all.push_back({"avx512", dither_reduce_avx512, lacking_avx512()});
#endif
    all.push_back({"avx512_emulated", dither_reduce_avx512_emulated, ""});
    return all;
}

::testing::AssertionResult voice_loops_agree(const variant<voice_loop>& v, const bin_voice& start, int32_t count,
                                             int offset, uint32_t seed) {
    return loops_agree(bin_gen_scalar, v, start, count, offset, seed);
}

using VoiceLoop = LoopVariant<voice_loop>;

TEST_P(VoiceLoop, GivesTheReferenceFrames) {
    const voice_loop loop = GetParam().loop;
    // '200+10/50' from zero phases: its first frame.
    bin_voice tone = state(0, 0, 19478310, 486958, 0, 0, 0x7FFFFFFF, 0, 0, 0);
    int32_t first[2] = {0, 0};
    loop(&tone, 1, first);
    EXPECT_EQ(tone.phase_l, 0x0130A554u);
    EXPECT_EQ(tone.phase_r, 0x0121C8F8u);
    EXPECT_EQ(first[0], 31340321);
    EXPECT_EQ(first[1], 29813547);

    // The slide from '200+10/50' to '300+4/10' over a second.
    bin_voice slide = state(0, 0, 19478310, 486958, 0, 0, 0x7FFFFFFF, 14473135, -434195, -38956);
    std::vector<int32_t> mix(2 * 44100);
    loop(&slide, 44100, mix.data());
    EXPECT_EQ(slide.carrier, 29217464);
    EXPECT_EQ(slide.carrier_frac, 0xDE7C);
    EXPECT_EQ(slide.amp, 429524047u);
}

INSTANTIATE_TEST_SUITE_P(Variants, VoiceLoop, ::testing::ValuesIn(voice_loops()), variant_name());

using VoiceLoopAgainstScalar = LoopVariant<voice_loop>;

TEST_P(VoiceLoopAgainstScalar, OnEdgeStates) {
    for (const edge_state& e : edge_states)
        for (int32_t count : edge_lengths)
            for (int offset : edge_offsets)
                EXPECT_TRUE(voice_loops_agree(GetParam(), e.start, count, offset, static_cast<uint32_t>(count)))
                    << e.what << ", offset " << offset;
}

TEST_P(VoiceLoopAgainstScalar, OverASeededSweep) {
    field_source field(20261222);
    for (int i = 0; i < 10000; ++i) {
        const bin_voice start =
            state(field.any(), field.any(), field.any_signed(), field.any_signed(), field.fraction(), field.fraction(),
                  field.any(), field.frequency_step(), field.frequency_step(), field.amplitude_step());
        const int32_t count = field.length();
        const int offset = static_cast<int>(field.any() % 16);
        ASSERT_TRUE(voice_loops_agree(GetParam(), start, count, offset, field.any())) << "case " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, VoiceLoopAgainstScalar, ::testing::ValuesIn(vector_voice_loops()), variant_name());

// A voice below the output's smallest amplitude step adds nothing, and
// bin_gen only moves its state on, in closed form: the same state as the
// frame-by-frame loop reaches, and the mix untouched, for steady quiet
// voices of any frequencies and slides, odd fractions and steps included.
TEST(LoopVariants, QuietVoiceMovesOnAsTheScalarLoopMovesIt) {
    sin_table_setup();
    const variant<voice_loop> dispatched{
        "bin_gen", [](bin_voice* v, int32_t n, int32_t* mix) { bin_gen(v, n, mix); }, ""};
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

::testing::AssertionResult reductions_agree(const variant<reduction>& v, const std::vector<int32_t>& mix,
                                            int32_t frames, int offset, uint16_t d) {
    const reduction_run want = run_reduction(dither_reduce_scalar, mix, frames, offset, d);
    const reduction_run got = run_reduction(v.loop, mix, frames, offset, d);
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

using ReductionAgainstScalar = LoopVariant<reduction>;

TEST_P(ReductionAgainstScalar, OnEdgeStates) {
    const std::vector<int32_t> mix = edge_mix(2 * 4200);
    const uint16_t states[] = {0, 1, 62303, 65535, 12345};
    const int32_t lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 100, 4096, 4097};
    const int offsets[] = {0, 1, 3, 15};
    for (uint16_t d : states)
        for (int32_t frames : lengths)
            for (int offset : offsets) EXPECT_TRUE(reductions_agree(GetParam(), mix, frames, offset, d));
}

TEST_P(ReductionAgainstScalar, FromEveryDitherState) {
    std::mt19937 rng(20261222);
    std::vector<int32_t> mix(2 * 64 + 16);
    for (int32_t& x : mix) x = static_cast<int32_t>(rng());
    for (uint32_t d = 0; d <= 0xFFFF; ++d) {
        const auto frames = static_cast<int32_t>(1 + rng() % 64);
        ASSERT_TRUE(reductions_agree(GetParam(), mix, frames, static_cast<int>(rng() % 16), static_cast<uint16_t>(d)));
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, ReductionAgainstScalar, ::testing::ValuesIn(vector_reductions()), variant_name());

}  // namespace
}  // namespace zoverar::testing
