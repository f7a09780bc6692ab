// The recording voice's loop for processors with AVX2: eight frames a step.
// Each lane holds its frame's amplitude, eight frames on being eight steps
// more; its top 12 bits, moved up by 4, multiply the samples widened to 32
// bits, exactly as the scalar loop's unsigned arithmetic does modulo 2^32.
#include "recording_bed.h"

#if ZOVERAR_HAVE_AVX2_CODE

#include <immintrin.h>

#include <cstddef>

namespace zoverar {

namespace {

constexpr uint32_t LANES = 8;

// The amplitudes of eight frames from `amp` on, and their factors: the top
// 12 bits of each, moved up by 4 (at most 65520, so a product with a
// 16-bit sample stays within 32 bits).
struct amp_lanes {
    __m256i amp;
    __m256i step;  // eight frames' change of every lane
};

__attribute__((target("avx2"))) amp_lanes start_lanes(uint32_t amp, int32_t inc) {
    const __m256i frame = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i each = _mm256_mullo_epi32(frame, _mm256_set1_epi32(inc));
    return {_mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(amp)), each),
            _mm256_set1_epi32(static_cast<int32_t>(LANES * static_cast<uint32_t>(inc)))};
}

__attribute__((target("avx2"))) __m256i factors(__m256i amp) {
    return _mm256_slli_epi32(_mm256_srli_epi32(amp, 20), 4);
}

// Adds a vector of four frames' sums (left and right) into the mix.
__attribute__((target("avx2"))) void add_to_mix(int32_t* mix, __m256i sums) {
    auto* at = reinterpret_cast<__m256i*>(mix);
    _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), sums));
}

}  // namespace

__attribute__((target("avx2"))) void bed_run_avx2_stereo(const int16_t* samples, uint32_t frames, uint32_t* amp,
                                                         int32_t inc, int32_t* mix) {
    const uint32_t steps = frames / LANES;
    if (steps > 0) {
        amp_lanes lanes = start_lanes(*amp, inc);
        // Each frame's factor for its left and its right sample.
        const __m256i first_four = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
        const __m256i last_four = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
        for (uint32_t s = 0; s < steps; ++s) {
            const std::ptrdiff_t at = 2 * static_cast<std::ptrdiff_t>(LANES * s);
            const __m256i factor = factors(lanes.amp);
            const __m256i a = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + at)));
            const __m256i b =
                _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + at + LANES)));
            add_to_mix(mix + at, _mm256_mullo_epi32(a, _mm256_permutevar8x32_epi32(factor, first_four)));
            add_to_mix(mix + at + LANES, _mm256_mullo_epi32(b, _mm256_permutevar8x32_epi32(factor, last_four)));
            lanes.amp = _mm256_add_epi32(lanes.amp, lanes.step);
        }
        *amp += steps * LANES * static_cast<uint32_t>(inc);
    }
    const std::size_t done = static_cast<std::size_t>(steps) * LANES;
    bed_run_scalar_stereo(samples + 2 * done, frames - static_cast<uint32_t>(done), amp, inc, mix + 2 * done);
}

__attribute__((target("avx2"))) void bed_run_avx2_mono(const int16_t* samples, uint32_t frames, uint32_t* amp,
                                                       int32_t inc, int32_t* mix) {
    const uint32_t steps = frames / LANES;
    if (steps > 0) {
        amp_lanes lanes = start_lanes(*amp, inc);
        // Each frame's product for its left and its right sum alike.
        const __m256i first_four = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
        const __m256i last_four = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
        for (uint32_t s = 0; s < steps; ++s) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(LANES * s);
            const __m256i sample = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + at)));
            const __m256i product = _mm256_mullo_epi32(sample, factors(lanes.amp));
            add_to_mix(mix + 2 * at, _mm256_permutevar8x32_epi32(product, first_four));
            add_to_mix(mix + 2 * at + LANES, _mm256_permutevar8x32_epi32(product, last_four));
            lanes.amp = _mm256_add_epi32(lanes.amp, lanes.step);
        }
        *amp += steps * LANES * static_cast<uint32_t>(inc);
    }
    const std::size_t done = static_cast<std::size_t>(steps) * LANES;
    bed_run_scalar_mono(samples + done, frames - static_cast<uint32_t>(done), amp, inc, mix + 2 * done);
}

void bed_gen_avx2(bed_voice* v, int32_t count, int32_t* mix) {
    bed_play(v, count, mix, bed_run_avx2_mono, bed_run_avx2_stereo);
}

}  // namespace zoverar

#endif
