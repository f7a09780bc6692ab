// The dithered reduction for processors with AVX2: eight frames a step.
// Each lane carries the dither value of its own frame; eight frames on, that
// value is the dither's step taken eight times, one multiplication and one
// addition modulo 2^16 (the 16-bit lanes wrap by themselves).
#include "dither.h"

#if ZOVERAR_HAVE_AVX2_CODE

#include <immintrin.h>

#include <cstddef>

namespace zoverar {

namespace {

constexpr int LANES = 8;

// Two vectors of four frames each, every value twice: left and right of a
// frame take the same dither.
struct dither_lanes {
    __m256i first, second;
};

}  // namespace

__attribute__((target("avx2"))) uint16_t dither_reduce_avx2(const int32_t* mix, int16_t* out, int32_t frames,
                                                            uint16_t d) {
    const int32_t steps = frames > 0 ? frames / LANES : 0;
    if (steps > 0) {
        alignas(32) uint32_t start[2 * LANES];
        d = dither_pairs(d, start, LANES);
        dither_lanes lanes{_mm256_load_si256(reinterpret_cast<const __m256i*>(start)),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(start + LANES))};
        // The values sit in the low 16 bits of each 32-bit lane; the high
        // bits stay 0 through 16-bit products and sums with 0.
        constexpr dither_leap leap = dither_leap_of(LANES);
        const __m256i factor = _mm256_set1_epi32(leap.factor);
        const __m256i offset = _mm256_set1_epi32(leap.offset);
        __m256i last = lanes.second;
        for (int32_t s = 0; s < steps; ++s) {
            const auto* in = reinterpret_cast<const __m256i*>(mix + 2 * LANES * static_cast<std::ptrdiff_t>(s));
            const __m256i a = _mm256_srai_epi32(_mm256_add_epi32(_mm256_loadu_si256(in), lanes.first), 16);
            const __m256i b = _mm256_srai_epi32(_mm256_add_epi32(_mm256_loadu_si256(in + 1), lanes.second), 16);
            // Every shifted sum fits 16 bits, so the pack never saturates;
            // it interleaves the halves, which the permutation puts back.
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), _MM_SHUFFLE(3, 1, 2, 0));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * LANES * static_cast<std::ptrdiff_t>(s)), packed);
            last = lanes.second;
            lanes.first = _mm256_add_epi16(_mm256_mullo_epi16(lanes.first, factor), offset);
            lanes.second = _mm256_add_epi16(_mm256_mullo_epi16(lanes.second, factor), offset);
        }
        d = static_cast<uint16_t>(_mm256_extract_epi32(last, 7));
    }
    const std::ptrdiff_t done = 2 * LANES * static_cast<std::ptrdiff_t>(steps);
    return dither_reduce_scalar(mix + done, out + done, frames - steps * LANES, d);
}

}  // namespace zoverar

#endif
