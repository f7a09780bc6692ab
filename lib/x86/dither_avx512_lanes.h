// The dithered reduction in 16 lanes: sixteen frames a step. Each 32-bit
// lane carries the dither value of its frame (left and right take the same),
// and sixteen frames on that value is the dither's step taken sixteen times,
// one multiplication and one addition in the low 16 bits. The output sample
// is the high half of the 32-bit sum, which one permutation of 16-bit words
// picks out of both vectors of a step.
#pragma once

#include <cstddef>
#include <cstdint>

#include "avx512_target.h"
#include "dither.h"

namespace zoverar {
namespace {

AVX512_LANES uint16_t dither_reduce_lanes(const int32_t* mix, int16_t* out, int32_t frames, uint16_t d) {
    constexpr int LANES = 16;
    const int32_t steps = frames > 0 ? frames / LANES : 0;
    if (steps > 0) {
        // Frames 0-7 of a step in `first`, 8-15 in `second`, every value
        // twice; the high 16 bits of each lane stay 0 through 16-bit
        // products and sums with 0.
        alignas(64) uint32_t start[2 * LANES];
        d = dither_pairs(d, start, LANES);
        __m512i first = _mm512_load_si512(start);
        __m512i second = _mm512_load_si512(start + LANES);
        constexpr dither_leap leap = dither_leap_of(LANES);
        const __m512i factor = _mm512_set1_epi32(leap.factor);
        const __m512i offset = _mm512_set1_epi32(leap.offset);
        // The high 16-bit word of every 32-bit sum, first's then second's.
        const __m512i high_words =
            _mm512_set_epi16(63, 61, 59, 57, 55, 53, 51, 49, 47, 45, 43, 41, 39, 37, 35, 33, 31, 29, 27, 25, 23, 21,
                             19, 17, 15, 13, 11, 9, 7, 5, 3, 1);
        __m512i last = second;
        for (int32_t s = 0; s < steps; ++s) {
            const std::ptrdiff_t at = 2 * LANES * static_cast<std::ptrdiff_t>(s);
            const __m512i a = _mm512_add_epi32(_mm512_loadu_si512(mix + at), first);
            const __m512i b = _mm512_add_epi32(_mm512_loadu_si512(mix + at + LANES), second);
            _mm512_storeu_si512(out + at, _mm512_permutex2var_epi16(a, high_words, b));
            last = second;
            first = _mm512_add_epi16(_mm512_mullo_epi16(first, factor), offset);
            second = _mm512_add_epi16(_mm512_mullo_epi16(second, factor), offset);
        }
        // The last frame's value, lane 15, moved into lane 0.
        const __m512i last_frame = _mm512_permutexvar_epi32(_mm512_set1_epi32(LANES - 1), last);
        d = static_cast<uint16_t>(_mm_cvtsi128_si32(_mm512_castsi512_si128(last_frame)));
    }
    const std::ptrdiff_t done = 2 * LANES * static_cast<std::ptrdiff_t>(steps);
    return dither_reduce_scalar(mix + done, out + done, frames - steps * LANES, d);
}

}  // namespace
}  // namespace zoverar
