// The binaural voice's loop for processors with AVX2: eight frames a step.
// Lane j of every vector holds frame t + j of the stretch, with its own
// phases, carrier and beat (whole part and fraction) and amplitude.
//
// The carrier with its fraction is a 32.16 number that each frame steps by
// `carrier_inc`. While the fraction lies in 0..65535 and the step is at most
// 0x7FFF0000, their sum never leaves 32 bits, so the pair steps exactly like
// a 48-bit number: frame t + j holds the start value plus j steps, and eight
// frames on is eight steps on. The same holds for the beat. A phase is the
// running sum of the increments before it, which each step forms as a prefix
// sum across the lanes.
#include "binaural.h"

#if ZOVERAR_HAVE_AVX2_CODE

#include <immintrin.h>

#include <cstddef>

#include "sine_table.h"

#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace zoverar {

namespace {

constexpr int LANES = 8;

// A 32.16 accumulator as eight lanes: whole parts and fractions (0..65535).
struct accumulator {
    __m256i whole, frac;
};

// The whole part and fraction of a 48-bit value, wrapped to 32.16.
constexpr uint32_t whole_of(int64_t x) { return static_cast<uint32_t>(x >> 16); }
constexpr uint32_t frac_of(int64_t x) { return static_cast<uint32_t>(x & 0xFFFF); }

// Lane j: `whole`.`frac` plus j steps of `inc`.
AVX2_INLINE accumulator accumulator_lanes(int32_t whole, int32_t frac, int32_t inc) {
    alignas(32) uint32_t w[LANES], f[LANES];
    const int64_t start = static_cast<int64_t>(whole) * 65536 + frac;
    for (int j = 0; j < LANES; ++j) {
        const int64_t x = start + static_cast<int64_t>(j) * inc;
        w[j] = whole_of(x);
        f[j] = frac_of(x);
    }
    return {_mm256_load_si256(reinterpret_cast<const __m256i*>(w)),
            _mm256_load_si256(reinterpret_cast<const __m256i*>(f))};
}

// Adds a step of `step_whole`.`step_frac` to every lane, carrying out of the
// fraction.
AVX2_INLINE void accumulator_step(accumulator* a, __m256i step_whole, __m256i step_frac) {
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    const __m256i frac = _mm256_add_epi32(a->frac, step_frac);
    a->whole = _mm256_add_epi32(_mm256_add_epi32(a->whole, step_whole), _mm256_srli_epi32(frac, 16));
    a->frac = _mm256_and_si256(frac, low);
}

// Inclusive prefix sum across the eight lanes, modulo 2^32.
AVX2_INLINE __m256i prefix_sum(__m256i x) {
    x = _mm256_add_epi32(x, _mm256_slli_si256(x, 4));
    x = _mm256_add_epi32(x, _mm256_slli_si256(x, 8));
    // The low half's total goes into every lane of the high half.
    const __m256i totals = _mm256_shuffle_epi32(x, 0xFF);
    return _mm256_add_epi32(x, _mm256_permute2x128_si256(totals, totals, 0x08));
}

AVX2_INLINE __m256i last_lane(__m256i x) { return _mm256_permutevar8x32_epi32(x, _mm256_set1_epi32(LANES - 1)); }

AVX2_INLINE uint32_t first_lane(__m256i x) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(x)));
}

// The table index of each lane's phase, taken out two lanes at a time
// through general registers, which beats storing the vector and reading it
// back.
struct lane_indices {
    uint32_t at[LANES];
};

AVX2_INLINE lane_indices table_indices(__m256i phases) {
    const __m256i index = _mm256_srli_epi32(phases, 32 - ST_INDEX_BITS);
    const __m128i low = _mm256_castsi256_si128(index);
    const __m128i high = _mm256_extracti128_si256(index, 1);
    const auto q0 = static_cast<uint64_t>(_mm_cvtsi128_si64(low));
    const auto q1 = static_cast<uint64_t>(_mm_extract_epi64(low, 1));
    const auto q2 = static_cast<uint64_t>(_mm_cvtsi128_si64(high));
    const auto q3 = static_cast<uint64_t>(_mm_extract_epi64(high, 1));
    return {{static_cast<uint32_t>(q0), static_cast<uint32_t>(q0 >> 32), static_cast<uint32_t>(q1),
             static_cast<uint32_t>(q1 >> 32), static_cast<uint32_t>(q2), static_cast<uint32_t>(q2 >> 32),
             static_cast<uint32_t>(q3), static_cast<uint32_t>(q3 >> 32)}};
}

// One side's samples at eight phases, scaled by eight amplitude factors: the
// interpolated table reading of the scalar loop, lane by lane. The pairs of
// neighbouring entries are read with plain 64-bit loads, which beat gathers.
AVX2_INLINE __m256i table_samples(__m256i phases, __m256i factors) {
    const lane_indices lanes = table_indices(phases);
    const uint32_t* const index = lanes.at;
    // Two lanes' pairs in one 128-bit half: one load each.
    const auto pairs = [](uint32_t i, uint32_t j) {
        const __m128d first = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sin_table + i)));
        return _mm_castpd_si128(_mm_loadh_pd(first, reinterpret_cast<const double*>(sin_table + j)));
    };
    // Lanes 0-3 in the low half, 4-7 in the high half, each as entry, next.
    const __m256i pairs_a = _mm256_set_m128i(pairs(index[4], index[5]), pairs(index[0], index[1]));
    const __m256i pairs_b = _mm256_set_m128i(pairs(index[6], index[7]), pairs(index[2], index[3]));
    const __m256i entry = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(pairs_a), _mm256_castsi256_ps(pairs_b), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256i next = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(pairs_a), _mm256_castsi256_ps(pairs_b), _MM_SHUFFLE(3, 1, 3, 1)));

    const __m256i fraction = _mm256_and_si256(_mm256_srli_epi32(phases, 32 - ST_INDEX_BITS - ST_INTERP_BITS),
                                              _mm256_set1_epi32((1 << ST_INTERP_BITS) - 1));
    const __m256i base = _mm256_mullo_epi32(factors, entry);
    const __m256i toward = _mm256_mullo_epi32(_mm256_sub_epi32(_mm256_mullo_epi32(factors, next), base), fraction);
    return _mm256_add_epi32(base, _mm256_srai_epi32(toward, ST_INTERP_BITS));
}

// Adds eight frames of left and right samples into the interleaved mix.
AVX2_INLINE void add_to_mix(int32_t* mix, __m256i left, __m256i right) {
    const __m256i low = _mm256_unpacklo_epi32(left, right);   // frames 0, 1 | 4, 5
    const __m256i high = _mm256_unpackhi_epi32(left, right);  // frames 2, 3 | 6, 7
    auto* first = reinterpret_cast<__m256i*>(mix);
    auto* second = reinterpret_cast<__m256i*>(mix + LANES);
    _mm256_storeu_si256(first, _mm256_add_epi32(_mm256_loadu_si256(first), _mm256_permute2x128_si256(low, high, 0x20)));
    _mm256_storeu_si256(second,
                        _mm256_add_epi32(_mm256_loadu_si256(second), _mm256_permute2x128_si256(low, high, 0x31)));
}

// Renders `steps` times eight frames of a voice that steps linearly.
__attribute__((target("avx2"))) void render_lanes(bin_voice* v, int32_t steps, int32_t* mix) {
    accumulator carrier = accumulator_lanes(v->carrier, v->carrier_frac, v->carrier_inc);
    accumulator beat = accumulator_lanes(v->beat, v->beat_frac, v->beat_inc);
    const int64_t carrier_leap = static_cast<int64_t>(LANES) * v->carrier_inc;
    const int64_t beat_leap = static_cast<int64_t>(LANES) * v->beat_inc;
    const __m256i carrier_leap_whole = _mm256_set1_epi32(static_cast<int32_t>(whole_of(carrier_leap)));
    const __m256i carrier_leap_frac = _mm256_set1_epi32(static_cast<int32_t>(frac_of(carrier_leap)));
    const __m256i beat_leap_whole = _mm256_set1_epi32(static_cast<int32_t>(whole_of(beat_leap)));
    const __m256i beat_leap_frac = _mm256_set1_epi32(static_cast<int32_t>(frac_of(beat_leap)));

    const auto amp_inc = static_cast<uint32_t>(v->amp_inc);
    __m256i amp = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(v->amp)),
                                   _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int32_t>(amp_inc)),
                                                      _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256i amp_leap = _mm256_set1_epi32(static_cast<int32_t>(amp_inc * LANES));

    __m256i phase_l = _mm256_set1_epi32(static_cast<int32_t>(v->phase_l));
    __m256i phase_r = _mm256_set1_epi32(static_cast<int32_t>(v->phase_r));
    for (int32_t s = 0; s < steps; ++s, mix += 2 * LANES) {
        // Each frame's phase has advanced by its own increments and those of
        // the frames before it.
        const __m256i left = _mm256_add_epi32(phase_l, prefix_sum(_mm256_add_epi32(carrier.whole, beat.whole)));
        const __m256i right = _mm256_add_epi32(phase_r, prefix_sum(_mm256_sub_epi32(carrier.whole, beat.whole)));
        phase_l = last_lane(left);
        phase_r = last_lane(right);

        const __m256i factors = _mm256_srli_epi32(amp, 20);
        add_to_mix(mix, table_samples(left, factors), table_samples(right, factors));

        accumulator_step(&carrier, carrier_leap_whole, carrier_leap_frac);
        accumulator_step(&beat, beat_leap_whole, beat_leap_frac);
        amp = _mm256_add_epi32(amp, amp_leap);
    }
    // Lane 0 now holds the frame after the last one rendered.
    v->phase_l = first_lane(phase_l);
    v->phase_r = first_lane(phase_r);
    v->carrier = static_cast<int32_t>(first_lane(carrier.whole));
    v->carrier_frac = static_cast<int32_t>(first_lane(carrier.frac));
    v->beat = static_cast<int32_t>(first_lane(beat.whole));
    v->beat_frac = static_cast<int32_t>(first_lane(beat.frac));
    v->amp = first_lane(amp);
}

}  // namespace

void bin_gen_avx2(bin_voice* v, int32_t count, int32_t* mix) {
    // A fraction outside 0..65535 is brought into range by one frame's step.
    if (count > 0 && !(fraction_in_range(v->carrier_frac) && fraction_in_range(v->beat_frac))) {
        bin_gen_scalar(v, 1, mix);
        --count;
        mix += 2;
    }
    // Steps beyond the cap (which slides never make) go frame by frame.
    const int32_t steps = steps_linearly(*v) ? count / LANES : 0;
    if (steps > 0) render_lanes(v, steps, mix);
    const int32_t rest = count - steps * LANES;
    if (rest > 0) bin_gen_scalar(v, rest, mix + 2 * static_cast<std::ptrdiff_t>(steps) * LANES);
}

}  // namespace zoverar

#endif
