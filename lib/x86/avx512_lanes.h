// What the 16-lane voice loops share. Lane j of every vector holds frame
// t + j of a stretch of sixteen: its phases, its frequencies as 32.16
// numbers (whole part and fraction), its amplitude.
//
// While a fraction lies in 0..65535 and its step is at most MAX_FREQ_STEP,
// a frequency and its fraction step together exactly like one 48-bit
// number: frame t + j holds the start value plus j steps, and sixteen frames
// on is sixteen steps on. A phase is the running sum of the increments
// before it, which each stretch forms as a prefix sum across the lanes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "avx512_target.h"
#include "fixed.h"
#include "sine_table.h"
#include "vector_stretches.h"

namespace zoverar {
namespace {
namespace lanes16 {

constexpr int LANES = 16;

constexpr int32_t as_lane(uint32_t x) { return static_cast<int32_t>(x); }

// Lane j: start + j × step, modulo 2^32.
AVX512_INLINE __m512i progression_lanes(uint32_t start, uint32_t step) {
    const __m512i j = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm512_add_epi32(_mm512_set1_epi32(as_lane(start)),
                            _mm512_mullo_epi32(_mm512_set1_epi32(as_lane(step)), j));
}

// A value that moves on by the same step every frame (an amplitude, a
// share), in sixteen lanes, and the step of a stretch.
struct linear_lanes {
    __m512i value, leap;
};

AVX512_INLINE linear_lanes linear_lanes_of(uint32_t start, int32_t step) {
    const auto inc = static_cast<uint32_t>(step);
    return {progression_lanes(start, inc), _mm512_set1_epi32(as_lane(inc * LANES))};
}

AVX512_INLINE void linear_step(linear_lanes* x) { x->value = _mm512_add_epi32(x->value, x->leap); }

// A 32.16 frequency in sixteen lanes, and the sixteen frames' step that
// moves every lane on by a stretch.
struct accumulator {
    __m512i whole, frac;
    __m512i leap_whole, leap_frac;
};

// Lane j: `whole`.`frac` plus j steps of `inc`.
AVX512_INLINE accumulator accumulator_lanes(int32_t whole, int32_t frac, int32_t inc) {
    alignas(64) uint32_t w[LANES], f[LANES];
    for (int j = 0; j < LANES; ++j) {
        const uint64_t x = fixed48_after(whole, frac, inc, static_cast<uint64_t>(j));
        w[j] = fixed48_whole(x);
        f[j] = fixed48_frac(x);
    }
    const uint64_t leap = fixed48_after(0, 0, inc, LANES);
    return {_mm512_load_si512(w), _mm512_load_si512(f), _mm512_set1_epi32(as_lane(fixed48_whole(leap))),
            _mm512_set1_epi32(as_lane(fixed48_frac(leap)))};
}

// Every lane sixteen frames on, carrying out of the fraction.
AVX512_INLINE void accumulator_step(accumulator* a) {
    const __m512i frac = _mm512_add_epi32(a->frac, a->leap_frac);
    a->whole = _mm512_add_epi32(_mm512_add_epi32(a->whole, a->leap_whole), _mm512_srli_epi32(frac, 16));
    a->frac = _mm512_and_si512(frac, _mm512_set1_epi32(0xFFFF));
}

// Lane 0 of a 32.16 frequency into a voice's whole part and fraction.
AVX512_INLINE void store_first_lane(const accumulator& a, int32_t* whole, int32_t* frac) {
    *whole = _mm_cvtsi128_si32(_mm512_castsi512_si128(a.whole));
    *frac = _mm_cvtsi128_si32(_mm512_castsi512_si128(a.frac));
}

// Inclusive prefix sum across the sixteen lanes, modulo 2^32: round k adds
// to every lane the lane k below it, the lanes below k masked to zero.
AVX512_INLINE __m512i prefix_sum(__m512i x) {
    const __m512i down_1 = _mm512_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14);
    const __m512i down_2 = _mm512_setr_epi32(0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13);
    const __m512i down_4 = _mm512_setr_epi32(0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
    const __m512i down_8 = _mm512_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7);
    x = _mm512_add_epi32(x, _mm512_maskz_permutexvar_epi32(0xFFFE, down_1, x));
    x = _mm512_add_epi32(x, _mm512_maskz_permutexvar_epi32(0xFFFC, down_2, x));
    x = _mm512_add_epi32(x, _mm512_maskz_permutexvar_epi32(0xFFF0, down_4, x));
    return _mm512_add_epi32(x, _mm512_maskz_permutexvar_epi32(0xFF00, down_8, x));
}

// The phases of a stretch: each frame's phase has advanced by its own
// increment and those of the frames before it, from `before`, which holds
// the phase after the last stretch in every lane. Moves `before` on.
AVX512_INLINE __m512i advance_phases(__m512i* before, __m512i increments) {
    const __m512i phases = _mm512_add_epi32(*before, prefix_sum(increments));
    *before = _mm512_permutexvar_epi32(_mm512_set1_epi32(LANES - 1), phases);
    return phases;
}

AVX512_INLINE uint32_t first_lane(__m512i x) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm512_castsi512_si128(x)));
}

// The table entry at each lane's phase, the difference to the next entry
// and the fraction between them: one gather from the packed table, whose
// word holds both ends of the interpolation.
struct table_pair {
    __m512i entry, difference, fraction;
};

AVX512_INLINE table_pair table_pairs(__m512i phases) {
    const __m512i index = _mm512_srli_epi32(phases, 32 - ST_INDEX_BITS);
    const __m512i fraction = _mm512_and_si512(_mm512_srli_epi32(phases, 32 - ST_INDEX_BITS - ST_INTERP_BITS),
                                              _mm512_set1_epi32((1 << ST_INTERP_BITS) - 1));
    const __m512i word = _mm512_i32gather_epi32(index, sin_table_packed, 4);
    return {_mm512_srai_epi32(word, ST_PACKED_DIFF_BITS),
            _mm512_srai_epi32(_mm512_slli_epi32(word, 32 - ST_PACKED_DIFF_BITS), 32 - ST_PACKED_DIFF_BITS),
            fraction};
}

// sine_sample lane by lane: the interpolated table reading at each phase,
// scaled by each lane's 12-bit amplitude factor. The factor times the
// difference is the factor times the next entry less the factor times this
// one, modulo 2^32 as in sine_sample.
AVX512_INLINE __m512i sine_samples(__m512i phases, __m512i factors) {
    const table_pair t = table_pairs(phases);
    const __m512i base = _mm512_mullo_epi32(factors, t.entry);
    const __m512i toward = _mm512_mullo_epi32(_mm512_mullo_epi32(factors, t.difference), t.fraction);
    return _mm512_add_epi32(base, _mm512_srai_epi32(toward, ST_INTERP_BITS));
}

// sine_sample lane by lane with the factor 1.
AVX512_INLINE __m512i sine_readings(__m512i phases) {
    const table_pair t = table_pairs(phases);
    const __m512i toward = _mm512_mullo_epi32(t.difference, t.fraction);
    return _mm512_add_epi32(t.entry, _mm512_srai_epi32(toward, ST_INTERP_BITS));
}

// Adds sixteen frames of left and right samples into the interleaved mix.
AVX512_INLINE void add_to_mix(int32_t* mix, __m512i left, __m512i right) {
    const __m512i frames_0_7 = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const __m512i frames_8_15 = _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    int32_t* second = mix + LANES;
    _mm512_storeu_si512(mix, _mm512_add_epi32(_mm512_loadu_si512(mix), _mm512_permutex2var_epi32(left, frames_0_7, right)));
    _mm512_storeu_si512(second,
                        _mm512_add_epi32(_mm512_loadu_si512(second), _mm512_permutex2var_epi32(left, frames_8_15, right)));
}

}  // namespace lanes16
}  // namespace
}  // namespace zoverar
