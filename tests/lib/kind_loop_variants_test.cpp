// The variants of the pulse and noise voices' loops match their one-frame
// loops sample for sample and state for state, over edge states and a
// seeded sweep of every field over its full range, natively where the
// processor runs them and through emulation everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "avx512_emulated.h"
#include "cpu_features.h"
#include "loop_variants.h"
#include "noise.h"
#include "pulse.h"
#include "voice_edge_states.h"

namespace zoverar::testing {
namespace {

using pulse_loop = void (*)(pulse_voice*, int32_t, int32_t*);
using noise_loop = void (*)(noise_voice*, int32_t, int32_t*);

// The guards keep out loops that this build has no code for. A loop that is built but that the
// processor may not run stays in the list, together with the answer of its lacking_ function.
std::vector<variant<pulse_loop>> vector_pulse_loops() {
    std::vector<variant<pulse_loop>> all;
#if ZOVERAR_HAVE_AVX2_CODE
    all.push_back({"avx2", pulse_gen_avx2, lacking_avx2()});
#endif
#if ZOVERAR_HAVE_AVX512_CODE
    all.push_back({"avx512", pulse_gen_avx512, lacking_avx512()});
#endif
    // Outside the guards, so the list is never empty and each build compares at least this variant
    // with the one-frame loop.
    all.push_back({"avx512_emulated", pulse_gen_avx512_emulated, ""});
    return all;
}

std::vector<variant<noise_loop>> vector_noise_loops() {
    std::vector<variant<noise_loop>> all;
#if ZOVERAR_HAVE_AVX2_CODE
    all.push_back({"avx2", noise_gen_avx2, lacking_avx2()});
#endif
#if ZOVERAR_HAVE_AVX512_CODE
    all.push_back({"avx512", noise_gen_avx512, lacking_avx512()});
#endif
    all.push_back({"avx512_emulated", noise_gen_avx512_emulated, ""});
    return all;
}

// A pulse voice in the running state of a binaural one: both are two-tone
// states, read by each kind in its own way.
pulse_voice pulse_state(const bin_voice& b) {
    pulse_voice v{};
    // Assigning through the base reference copies just the two_tone part of b. Whatever
    // pulse_voice holds beyond it keeps its value from v{}, so both loops start from defined
    // fields.
    static_cast<two_tone&>(v) = b;
    return v;
}

using PulseLoopAgainstScalar = LoopVariant<pulse_loop>;

// Crosses each state with each length and offset. EXPECT lets the rest run after a mismatch, so
// the messages show whether a fault follows the state, the length or the offset.
TEST_P(PulseLoopAgainstScalar, OnEdgeStates) {
    for (const edge_state& e : edge_states)
        for (int32_t count : edge_lengths)
            for (int offset : edge_offsets)
                EXPECT_TRUE(loops_agree(pulse_gen_scalar, GetParam(), pulse_state(e.start), count, offset,
                                        static_cast<uint32_t>(count)))
                    << e.what << ", offset " << offset;
}

// The fixed seed gives a rerun of the same build the same cases, so the printed case number is
// enough to find a failure again. ASSERT stops at the first one, as a broken loop could fail
// thousands of times.
TEST_P(PulseLoopAgainstScalar, OverASeededSweep) {
    field_source field(20261223);
    for (int i = 0; i < 10000; ++i) {
        const bin_voice fields =
            state(field.any(), field.any(), field.any_signed(), field.any_signed(), field.fraction(), field.fraction(),
                  field.any(), field.frequency_step(), field.frequency_step(), field.amplitude_step());
        const int32_t count = field.length();
        // The remainder keeps the offset within 0 to 15.
        const int offset = static_cast<int>(field.any() % 16);
        ASSERT_TRUE(loops_agree(pulse_gen_scalar, GetParam(), pulse_state(fields), count, offset, field.any()))
            << "case " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, PulseLoopAgainstScalar, ::testing::ValuesIn(vector_pulse_loops()), variant_name());

// Builds a voice that is already running: started is set, so position counts as given. Fields
// without a parameter, time among them, keep their values from v{}.
noise_voice noise_state(int32_t channel, uint32_t position, uint32_t amp, int32_t amp_inc, int32_t colour,
                        int32_t blend_colour, uint32_t blend, int32_t blend_inc) {
    noise_voice v{};
    v.channel = channel;
    v.position = position;
    v.started = 1;
    v.amp = amp;
    v.amp_inc = amp_inc;
    v.colour = colour;
    v.blend_colour = blend_colour;
    v.blend = blend;
    v.blend_inc = blend_inc;
    return v;
}

// what is printed when a comparison fails, so it should say which edge the state sits on.
struct noise_edge {
    const char* what;
    noise_voice start;
};

// Most edges lie a few frames in, so that they fall inside a 16-lane step. Position 0xFFFFFFF5
// wraps to 0 after 11 frames and 0xFFFFFFF9 after 7. The fade to silence starts at nine times its
// step and reaches 0 after nine steps. The fade up goes from 1 to 0x80000000, then 0xFFFFFFFF, and
// wraps to 0x7FFFFFFE on the third step.
const noise_edge noise_edges[] = {
    {"steady white", noise_state(1, 0, 0x7FFFFFFF, 0, noise_white, noise_white, 0, 0)},
    {"steady pink from a row boundary", noise_state(3, 2048, 0xFFFFFFFFu, 0, noise_pink, noise_pink, 0, 0)},
    {"brown a frame before the slowest row turns", noise_state(2, 2047, 0xFFFFFFFFu, 0, noise_brown, noise_brown, 0, 0)},
    {"the frame count wrapping", noise_state(-7, 0xFFFFFFF5u, 0xFFFFFFFFu, 0, noise_brown, noise_brown, 0, 0)},
    {"a colour out of range, heard as white", noise_state(1, 100, 0xFFFFFFFFu, 0, 7, -1, 0, 0)},
    {"a fade to silence", noise_state(1 << 30, 12345, 9u * 0x100000u, -0x100000, noise_pink, noise_pink, 0, 0)},
    {"a fade up that wraps", noise_state(5, 999, 1, 0x7FFFFFFF, noise_white, noise_white, 0, 0)},
    {"pink crossfading into brown", noise_state(4, 0x7FF0, 0xC0000000u, -1000, noise_pink, noise_brown, 0, 500000)},
    {"a crossfade held part-way", noise_state(4, 31, 0xC0000000u, 0, noise_white, noise_brown, 0x80000000u, 0)},
    {"a crossfade at its end, its share wrapping",
     noise_state(9, 0xFFFF0000u, 0xFFFFFFFFu, 0, noise_brown, noise_white, 0xFFFFFFF0u, 1)},
    {"pink into brown as the frame count wraps, every row turning",
     noise_state(6, 0xFFFFFFF9u, 0xFFFFFFFFu, 0, noise_pink, noise_brown, 0x40000000u, 0x10000)},
    {"brown with every row a frame before it turns",
     noise_state(8, 0x7FFFFFFFu, 0xFFFFFFFFu, 0, noise_brown, noise_brown, 0, 0)},
    {"pink from frame count 0, its rows' values before the wrap",
     noise_state(3, 0, 0xFFFFFFFFu, 0, noise_pink, noise_pink, 0, 0)},
    {"brown from a step where only the fast rows turn", noise_state(2, 8, 0xFFFFFFFFu, 0, noise_brown, noise_brown, 0, 0)},
    {"a crossfade within one colour", noise_state(5, 4088, 0xFFFFFFFFu, 0, noise_pink, noise_pink, 0x80000000u, -4096)},
    {"a crossfade back, at its largest steps",
     noise_state(9, 77, 0xFFFFFFFFu, -2147483647, noise_brown, noise_pink, 0xFFFFFFFFu, -2147483647)},
};

// A voice not yet begun, whose noise starts at its own time.
noise_voice not_begun() {
    // noise_state marks a voice as started, so that is undone here. Position stays 0 while time is
    // 2040, eight frames before 2048, where the slowest row turns; longer runs therefore cross
    // that turn as well.
    noise_voice v = noise_state(2, 0, 0xFFFFFFFFu, 0, noise_brown, noise_pink, 0, 3000);
    v.started = 0;
    v.time = 2040;
    return v;
}

using NoiseLoopAgainstScalar = LoopVariant<noise_loop>;

// The voice not yet begun is compared at offset 0 only, and the table's states at each offset.
TEST_P(NoiseLoopAgainstScalar, OnEdgeStates) {
    for (int32_t count : edge_lengths)
        EXPECT_TRUE(loops_agree(noise_gen_scalar, GetParam(), not_begun(), count, 0, static_cast<uint32_t>(count)))
            << "a voice not yet begun";
    for (const noise_edge& e : noise_edges)
        for (int32_t count : edge_lengths)
            for (int offset : edge_offsets)
                EXPECT_TRUE(loops_agree(noise_gen_scalar, GetParam(), e.start, count, offset, static_cast<uint32_t>(count)))
                    << e.what << ", offset " << offset;
}

TEST_P(NoiseLoopAgainstScalar, OverASeededSweep) {
    field_source field(20261224);
    for (int i = 0; i < 4000; ++i) {
        // 3 and -1 name no colour and are heard as white, so the variants must treat them as the
        // one-frame loop does.
        const auto colour = [&] { return field.pick({noise_white, noise_pink, noise_brown, 3, -1}); };
        // About half the cases hold the blend at 0 with no step. Their second colour is still
        // drawn and may differ from the first.
        const bool blending = field.any() % 2 == 0;
        // About a quarter of the positions are forced into the last 4096 before the wrap, which
        // plain draws would seldom reach. A draw of 0x12345678 becomes 0xFFFFF678, 2440 frames
        // before the count returns to 0.
        const noise_voice start =
            noise_state(field.any_signed(), field.any() % 4 == 0 ? 0xFFFFF000u | field.any() : field.any(),
                        field.any(), field.amplitude_step(), colour(), colour(), blending ? field.any() : 0,
                        blending ? field.amplitude_step() : 0);
        const int32_t count = field.length();
        const int offset = static_cast<int>(field.any() % 16);
        ASSERT_TRUE(loops_agree(noise_gen_scalar, GetParam(), start, count, offset, field.any())) << "case " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, NoiseLoopAgainstScalar, ::testing::ValuesIn(vector_noise_loops()), variant_name());

}  // namespace
}  // namespace zoverar::testing
