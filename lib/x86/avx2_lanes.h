// What the 8-lane loops of the two-tone voices share (the binaural voice's
// two ears, the pulse voice's tone and envelope): eight frames a step, each
// lane of a vector holding one frame of the step, with its own two phases
// and amplitude. The lanes take the frames in the order that interleaves
// two vectors of samples into the mix with one unpack each (frame_of_lane
// below).
//
// Each voice (a two_tone state) has two 32.16 frequencies, the carrier and
// the beat, that each frame steps by their 16.16 steps, and two
// phases, each advanced every frame by a sum or difference of the two (the
// voice kind's `step_1` and `step_2`). While a fraction lies in 0..65535 and
// its step is at most MAX_FREQ_STEP, a frequency steps exactly like a 48-bit
// number X(t) = X(0) + t * inc, whose whole part w(t) is what frame t adds.
// Eight frames on, the whole part has moved by the whole part of 8 * inc,
// plus one where the fractions carry: w(t + 8) = w(t) + whole(8 * inc) +
// carry(t).
//
// A lane's phase moves on by the sum of the eight increments that follow its
// frame (its window), and the window moves on by eight times eight frames'
// whole step plus the carries of the frames in it: this step's frames after
// the lane's own, and the next step's up to it. A compare of every lane's
// fraction gives the carries as a bit mask, and a table turns a mask into
// the count of carries up to and after each lane's frame. So no step needs a
// sum across lanes; every lane moves on by lane-wise additions.
//
// Included only by the files of the AVX2 loops, where the compiler has the
// x86 intrinsics; every function has internal linkage and the AVX2 target.
#pragma once

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fixed.h"
#include "sine_table.h"
#include "two_tone.h"

#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace zoverar {
namespace {
namespace lanes8 {

constexpr int LANES = 8;

// The frame of the step that each lane holds. Unpacking the left and right
// samples of lanes 0, 1 | 4, 5 gives frames 0 to 3 interleaved, and of
// lanes 2, 3 | 6, 7 frames 4 to 7, in the mix's order.
constexpr int frame_of_lane[LANES] = {0, 1, 4, 5, 2, 3, 6, 7};
constexpr int LAST_FRAME_LANE = 7;  // the lane that holds frame 7

// For a mask of the lanes whose fractions carry (bit i for lane i), the
// number of carrying frames of the step up to each lane's frame and after it.
struct carry_counts {
    alignas(32) int32_t through[LANES];
    alignas(32) int32_t after[LANES];
};

constexpr std::array<carry_counts, 1 << LANES> make_carry_table() {
    std::array<carry_counts, 1 << LANES> table{};
    for (unsigned mask = 0; mask < table.size(); ++mask)
        for (int lane = 0; lane < LANES; ++lane)
            for (int other = 0; other < LANES; ++other) {
                if ((mask >> other & 1) == 0) continue;
                if (frame_of_lane[other] <= frame_of_lane[lane])
                    ++table[mask].through[lane];
                else
                    ++table[mask].after[lane];
            }
    return table;
}

constexpr std::array<carry_counts, 1 << LANES> carry_table = make_carry_table();

AVX2_INLINE __m256i load(const int32_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
AVX2_INLINE __m256i load(const uint32_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }

// A 32.16 frequency stepped frame by frame over the first two steps, as a
// 48-bit number: the whole parts (wrapped to 32 bits) and fractions of
// frames 0 to 15.
struct frequency_frames {
    uint32_t whole[2 * LANES];
    uint32_t frac[2 * LANES];
};

inline frequency_frames frames_of(int32_t whole, int32_t frac, int32_t inc) {
    frequency_frames f{};
    for (int t = 0; t < 2 * LANES; ++t) {
        const uint64_t x = fixed48_after(whole, frac, inc, static_cast<uint64_t>(t));
        f.whole[t] = fixed48_whole(x);
        f.frac[t] = fixed48_frac(x);
    }
    return f;
}

// Where the fractions carry. Each lane holds its frame's fraction of the
// carrier in its low 16 bits and of the beat in its high 16 bits, each biased by
// 0x8000: a fraction stepped by eight frames' fraction carries exactly where
// the 16-bit sum wraps, which a signed compare against the step, biased
// alike, shows.
struct carry_watch {
    __m256i fractions;  // this step's, biased
    __m256i step;       // eight frames' fractions, to add
    __m256i compare;    // the same, biased
};

// The lanes whose fractions carried, as masks (bit i for lane i).
struct carry_masks {
    unsigned carrier, beat;
};

AVX2_INLINE carry_watch watch_carries(const frequency_frames& carrier, const frequency_frames& beat,
                                      uint32_t carrier_step, uint32_t modulation_step) {
    alignas(32) uint32_t lanes[LANES];
    for (int lane = 0; lane < LANES; ++lane) {
        const int frame = frame_of_lane[lane];
        lanes[lane] = (beat.frac[frame] << 16 | carrier.frac[frame]) ^ 0x80008000u;
    }
    const uint32_t step = modulation_step << 16 | carrier_step;
    return {load(lanes), _mm256_set1_epi32(static_cast<int32_t>(step)),
            _mm256_set1_epi32(static_cast<int32_t>(step ^ 0x80008000u))};
}

// Steps the fractions on by eight frames; the lanes whose fractions carried.
AVX2_INLINE carry_masks next_carries(carry_watch* w) {
    w->fractions = _mm256_add_epi16(w->fractions, w->step);
    const __m256i carried = _mm256_cmpgt_epi16(w->compare, w->fractions);
    return {static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(carried, 16)))),
            static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(carried)))};
}

// A lane's two neighbouring entries, entry then next, in every 64-bit lane:
// a plain load, which takes no shuffle unit. The pair lies on a 4-byte
// boundary, so it is read as bytes, which the compiler makes one broadcast
// load.
AVX2_INLINE __m256i entry_pair(uint32_t index) {
    long long pair = 0;
    std::memcpy(&pair, sin_table + index, sizeof pair);
    return _mm256_set1_epi64x(pair);
}

// The entry pairs at four indices, one in each 64-bit lane, blended into
// place.
AVX2_INLINE __m256i entry_pairs(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const __m256i ab = _mm256_blend_epi32(entry_pair(a), entry_pair(b), 0x0C);
    return _mm256_blend_epi32(_mm256_blend_epi32(ab, entry_pair(c), 0x30), entry_pair(d), 0xC0);
}

AVX2_INLINE uint32_t low_half(uint64_t q) { return static_cast<uint32_t>(q); }
AVX2_INLINE uint32_t high_half(uint64_t q) { return static_cast<uint32_t>(q >> 32); }

// The table entries at eight phases, the entries after them and the
// fractions between. The indices go to general registers two at a time; the
// vector-to-register moves are the scarce resource here, so fewer and wider
// ones win.
struct table_pair {
    __m256i entry, next, fraction;
};

AVX2_INLINE table_pair table_pairs(__m256i phases) {
    const __m256i index = _mm256_srli_epi32(phases, 32 - ST_INDEX_BITS);
    const __m128i low = _mm256_castsi256_si128(index);
    const __m128i high = _mm256_extracti128_si256(index, 1);
    const auto lanes_01 = static_cast<uint64_t>(_mm_cvtsi128_si64(low));
    const auto lanes_23 = static_cast<uint64_t>(_mm_extract_epi64(low, 1));
    const auto lanes_45 = static_cast<uint64_t>(_mm_cvtsi128_si64(high));
    const auto lanes_67 = static_cast<uint64_t>(_mm_extract_epi64(high, 1));
    // Lanes 0, 1 | 4, 5 and 2, 3 | 6, 7, each as entry, next.
    const __m256i pairs_a =
        entry_pairs(low_half(lanes_01), high_half(lanes_01), low_half(lanes_45), high_half(lanes_45));
    const __m256i pairs_b =
        entry_pairs(low_half(lanes_23), high_half(lanes_23), low_half(lanes_67), high_half(lanes_67));
    const __m256i entry = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(pairs_a), _mm256_castsi256_ps(pairs_b), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256i next = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(pairs_a), _mm256_castsi256_ps(pairs_b), _MM_SHUFFLE(3, 1, 3, 1)));

    const __m256i fraction = _mm256_and_si256(_mm256_srli_epi32(phases, 32 - ST_INDEX_BITS - ST_INTERP_BITS),
                                              _mm256_set1_epi32((1 << ST_INTERP_BITS) - 1));
    return {entry, next, fraction};
}

// sine_sample lane by lane: the interpolated table reading at eight phases,
// scaled by eight amplitude factors.
AVX2_INLINE __m256i table_samples(__m256i phases, __m256i factors) {
    const table_pair t = table_pairs(phases);
    const __m256i base = _mm256_mullo_epi32(factors, t.entry);
    const __m256i toward = _mm256_mullo_epi32(_mm256_sub_epi32(_mm256_mullo_epi32(factors, t.next), base), t.fraction);
    return _mm256_add_epi32(base, _mm256_srai_epi32(toward, ST_INTERP_BITS));
}

// sine_sample lane by lane with the factor 1.
AVX2_INLINE __m256i table_readings(__m256i phases) {
    const table_pair t = table_pairs(phases);
    const __m256i toward = _mm256_mullo_epi32(_mm256_sub_epi32(t.next, t.entry), t.fraction);
    return _mm256_add_epi32(t.entry, _mm256_srai_epi32(toward, ST_INTERP_BITS));
}

// Adds eight frames of left and right samples, in the lanes' order, into
// the interleaved mix.
AVX2_INLINE void add_to_mix(int32_t* mix, __m256i left, __m256i right) {
    auto* first = reinterpret_cast<__m256i*>(mix);
    auto* second = reinterpret_cast<__m256i*>(mix + LANES);
    _mm256_storeu_si256(first, _mm256_add_epi32(_mm256_loadu_si256(first), _mm256_unpacklo_epi32(left, right)));
    _mm256_storeu_si256(second, _mm256_add_epi32(_mm256_loadu_si256(second), _mm256_unpackhi_epi32(left, right)));
}

// Renders `steps` (at least 1) times eight frames of a voice that steps
// linearly, and moves its state on by as many frames. `Kind` says how the
// phases advance (`step_1` and `step_2` of the frequencies' whole parts, in
// general registers and in lanes alike) and adds a step's samples into the mix
// (`add_samples` of the phases after their frames' advance and the 12-bit
// amplitude factors). A voice whose frequencies hold (`Sliding` false: both
// steps 0) keeps its windows: its fractions never carry.
template <class Kind, bool Sliding>
__attribute__((target("avx2"))) void render_stretches(two_tone* v, int32_t steps, int32_t* mix) {
    const frequency_frames carrier = frames_of(v->carrier, v->carrier_frac, v->carrier_inc);
    const frequency_frames beat = frames_of(v->beat, v->beat_frac, v->beat_inc);
    const uint64_t carrier_leap = fixed48_after(0, 0, v->carrier_inc, LANES);
    const uint64_t modulation_leap = fixed48_after(0, 0, v->beat_inc, LANES);
    const uint32_t carrier_leap_whole = fixed48_whole(carrier_leap);
    const uint32_t modulation_leap_whole = fixed48_whole(modulation_leap);

    // Each lane's phases after its frame's advance, the sums of the eight
    // increments that follow its frame, and its amplitude.
    alignas(32) uint32_t phase_l[LANES], phase_r[LANES], window_1[LANES], window_2[LANES], amp[LANES];
    for (int lane = 0; lane < LANES; ++lane) {
        const int frame = frame_of_lane[lane];
        phase_l[lane] = v->phase_l;
        phase_r[lane] = v->phase_r;
        for (int t = 0; t <= frame; ++t) {
            phase_l[lane] += Kind::step_1(carrier.whole[t], beat.whole[t]);
            phase_r[lane] += Kind::step_2(carrier.whole[t], beat.whole[t]);
        }
        window_1[lane] = window_2[lane] = 0;
        for (int t = frame + 1; t <= frame + LANES; ++t) {
            window_1[lane] += Kind::step_1(carrier.whole[t], beat.whole[t]);
            window_2[lane] += Kind::step_2(carrier.whole[t], beat.whole[t]);
        }
        amp[lane] = v->amp + static_cast<uint32_t>(frame) * static_cast<uint32_t>(v->amp_inc);
    }
    __m256i phases_1 = load(phase_l), phases_2 = load(phase_r);
    __m256i windows_1 = load(window_1), windows_2 = load(window_2);
    __m256i amps = load(amp);
    const __m256i amp_leap = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(v->amp_inc) * LANES));
    const __m256i window_leap_1 =
        _mm256_set1_epi32(static_cast<int32_t>(LANES * Kind::step_1(carrier_leap_whole, modulation_leap_whole)));
    const __m256i window_leap_2 =
        _mm256_set1_epi32(static_cast<int32_t>(LANES * Kind::step_2(carrier_leap_whole, modulation_leap_whole)));

    carry_watch watch = watch_carries(carrier, beat, fixed48_frac(carrier_leap), fixed48_frac(modulation_leap));
    carry_masks carried = next_carries(&watch);  // of step 0's frames

    for (int32_t s = 0;;) {
        Kind::add_samples(mix, phases_1, phases_2, _mm256_srli_epi32(amps, 20));
        if (++s == steps) break;
        mix += 2 * LANES;
        phases_1 = _mm256_add_epi32(phases_1, windows_1);
        phases_2 = _mm256_add_epi32(phases_2, windows_2);
        amps = _mm256_add_epi32(amps, amp_leap);
        if constexpr (!Sliding) continue;

        // The windows move on by eight frames: the carries of the last
        // step's frames after each lane's, and of this step's up to it.
        const carry_masks next = next_carries(&watch);
        const __m256i carrier_count =
            _mm256_add_epi32(load(carry_table[carried.carrier].after), load(carry_table[next.carrier].through));
        const __m256i modulation_count =
            _mm256_add_epi32(load(carry_table[carried.beat].after), load(carry_table[next.beat].through));
        windows_1 = _mm256_add_epi32(_mm256_add_epi32(windows_1, window_leap_1),
                                     Kind::step_1(carrier_count, modulation_count));
        windows_2 = _mm256_add_epi32(_mm256_add_epi32(windows_2, window_leap_2),
                                     Kind::step_2(carrier_count, modulation_count));
        carried = next;
    }

    // The state at the frame after the last one rendered: the phases that
    // the last step's final frame reached, the rest in closed form.
    const auto frames = static_cast<uint64_t>(steps) * LANES;
    const uint64_t carrier_end = fixed48_after(v->carrier, v->carrier_frac, v->carrier_inc, frames);
    const uint64_t modulation_end = fixed48_after(v->beat, v->beat_frac, v->beat_inc, frames);
    v->phase_l = static_cast<uint32_t>(_mm256_extract_epi32(phases_1, LAST_FRAME_LANE));
    v->phase_r = static_cast<uint32_t>(_mm256_extract_epi32(phases_2, LAST_FRAME_LANE));
    v->carrier = static_cast<int32_t>(fixed48_whole(carrier_end));
    v->carrier_frac = static_cast<int32_t>(fixed48_frac(carrier_end));
    v->beat = static_cast<int32_t>(fixed48_whole(modulation_end));
    v->beat_frac = static_cast<int32_t>(fixed48_frac(modulation_end));
    v->amp += static_cast<uint32_t>(frames) * static_cast<uint32_t>(v->amp_inc);
}

// The same for a voice whose steps may both be 0.
template <class Kind>
void render_two_tone(two_tone* v, int32_t steps, int32_t* mix) {
    if (v->carrier_inc == 0 && v->beat_inc == 0)
        render_stretches<Kind, false>(v, steps, mix);
    else
        render_stretches<Kind, true>(v, steps, mix);
}

}  // namespace lanes8
}  // namespace
}  // namespace zoverar
