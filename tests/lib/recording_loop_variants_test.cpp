// The vector loop of the recording voice matches its one-frame loop sum for
// sum and state for state: on edge states (the samples' and the
// amplitude's extremes, places at the crossfade and the end, mono and
// stereo) and over a seeded sweep of recordings and states.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "loop_variants.h"
#include "voice_edge_states.h"
#include "recording_bed.h"
#include "recordings.h"

namespace zoverar::testing {
namespace {

using bed_loop = void (*)(bed_voice*, int32_t, int32_t*);

std::vector<variant<bed_loop>> vector_bed_loops() {
    std::vector<variant<bed_loop>> all;
#if ZOVERAR_HAVE_AVX2_CODE
    all.push_back({"avx2", bed_gen_avx2, lacking_avx2()});
#endif
    return all;
}

// A recording of `length` frames whose samples come from `next`.
struct test_recording {
    std::vector<int16_t> frames;
    recording_store store;
    const recording* rec = nullptr;

    template <class Next>
    test_recording(uint32_t length, int channels, Next next) {
        for (uint32_t i = 0; i < length * static_cast<uint32_t>(channels); ++i) frames.push_back(next(i));
        EXPECT_EQ(store.add("r.wav", frames.data(), static_cast<int32_t>(length), channels, 44100), nullptr);
        rec = store.find("r.wav");
    }
};

// Both loops from the same state into the same mix, which starts `offset`
// values into its buffer and holds `seed`'s values.
::testing::AssertionResult loops_agree(bed_loop variant_loop, const bed_voice& start, int32_t count, int offset,
                                       uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<int32_t> mix(2 * static_cast<std::size_t>(count) + 16);
    for (int32_t& value : mix) value = static_cast<int32_t>(rng());
    std::vector<int32_t> reference_mix = mix;
    bed_voice reference = start, tried = start;
    bed_gen_scalar(&reference, count, reference_mix.data() + offset);
    variant_loop(&tried, count, mix.data() + offset);
    if (mix != reference_mix) return ::testing::AssertionFailure() << "sums differ, " << count << " frames";
    if (tried.index != reference.index || tried.amp != reference.amp)
        return ::testing::AssertionFailure() << "state differs, " << count << " frames";
    return ::testing::AssertionSuccess();
}

using RecordingLoopAgainstScalar = LoopVariant<bed_loop>;

TEST_P(RecordingLoopAgainstScalar, OnEdgeStates) {
    // The samples' extremes, between ends held at the two extremes, so that
    // the seam is crossfaded.
    const auto extremes = [](uint32_t i) {
        if (i < 1000) return int16_t{32767};
        if (i >= 39000) return int16_t{-32768};
        return static_cast<int16_t>(i % 3 == 0 ? -32768 : i % 3 == 1 ? 32767 : -1);
    };
    for (const int channels : {1, 2}) {
        const test_recording r(static_cast<uint32_t>(40000 / channels), channels, extremes);
        ASSERT_GT(r.rec->fade, 0u);
        struct {
            const char* what;
            uint32_t index, amp;
            int32_t inc;
        } const states[] = {
            {"full scale", 0, 0xFFFFFFFFu, 0},
            {"silent", 5, 0, 0},
            {"rising from silence", 3, 0, 1 << 20},
            {"falling to silence", 100, 0xFFFFFFFFu, -(1 << 20)},
            {"wrapping amplitude", 7, 0xFFFFFFF0u, 0x7FFFFFFF},
            {"before the crossfade", r.rec->tail_start - 5, 0x80000000u, 12345},
            {"before the end", r.rec->length - 3, 0x80000000u, -12345},
            {"at the loop's start", r.rec->fade, 0x40000000u, 0},
        };
        for (const auto& s : states)
            for (const int32_t count : edge_lengths)
                for (const int offset : edge_offsets) {
                    bed_voice start{};
                    start.rec = r.rec;
                    start.index = s.index;
                    start.amp = s.amp;
                    start.amp_inc = s.inc;
                    EXPECT_TRUE(loops_agree(GetParam().loop, start, count, offset, static_cast<uint32_t>(count)))
                        << s.what << ", " << channels << " channels, offset " << offset;
                }
    }
}

TEST_P(RecordingLoopAgainstScalar, OverASeededSweep) {
    field_source field(20261229);
    for (int i = 0; i < 2000; ++i) {
        const uint32_t length = 1 + field.any() % 9000;
        const int channels = 1 + static_cast<int>(field.any() % 2);
        // Every other recording with ends far apart, so that its seam is
        // crossfaded; noise without them loops as it is.
        const bool apart = field.any() % 2 == 0;
        const uint32_t samples = length * static_cast<uint32_t>(channels);
        const test_recording r(length, channels, [&](uint32_t at) {
            if (apart && at < static_cast<uint32_t>(channels)) return int16_t{32767};
            if (apart && at + static_cast<uint32_t>(channels) >= samples) return int16_t{-32768};
            return static_cast<int16_t>(field.any());
        });
        bed_voice start{};
        start.rec = r.rec;
        start.index = field.any() % length;
        start.amp = field.any();
        start.amp_inc = field.amplitude_step();
        const int32_t count = field.length();
        const int offset = static_cast<int>(field.any() % 16);
        ASSERT_TRUE(loops_agree(GetParam().loop, start, count, offset, field.any())) << "case " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, RecordingLoopAgainstScalar, ::testing::ValuesIn(vector_bed_loops()),
                         variant_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RecordingLoopAgainstScalar);

}  // namespace
}  // namespace zoverar::testing
