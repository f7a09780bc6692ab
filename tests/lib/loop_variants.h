// What the tests of the loop variants share: the variants of a loop, each
// with whether this processor runs it, and a seeded source of voice fields
// over their full ranges.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "binaural.h"
#include "cpu_features.h"
#include "noise.h"
#include "pulse.h"
#include "sine_table.h"

namespace zoverar::testing {

inline constexpr int32_t I32_MIN = std::numeric_limits<int32_t>::min();
inline constexpr int32_t I32_MAX = std::numeric_limits<int32_t>::max();

// One variant of a loop, compared with the loop's reference. `lacking`
// says why this processor does not run it, or is empty.
template <class Loop>
struct variant {
    std::string name;
    Loop loop;
    std::string lacking;
};

inline std::string lacking_avx2() { return cpu_can_run_avx2() ? "" : "this processor lacks AVX2"; }

inline std::string lacking_avx512() {
    return cpu_can_run_avx512() ? ""
                                : "this processor lacks AVX-512 (F, BW, VL): the AVX-512 loops ran only "
                                  "through emulation";
}

template <class Loop>
std::ostream& operator<<(std::ostream& out, const variant<Loop>& v) {
    return out << v.name;
}

// Names the instances of a test over variants after the variant.
struct variant_name {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return info.param.name;
    }
};

// The fixture of a test over variants: skipped, with the reason, where the
// processor does not run the variant.
template <class Loop>
class LoopVariant : public ::testing::TestWithParam<variant<Loop>> {
protected:
    void SetUp() override {
        if (!this->GetParam().lacking.empty()) GTEST_SKIP() << this->GetParam().lacking;
        sin_table_setup();
    }
};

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
    int32_t pick(std::initializer_list<int32_t> values) { return values.begin()[any() % values.size()]; }

private:
    // A value of either sign whose size is a random number shifted right by
    // `shift` (at least 1), so that small and large sizes are both common.
    int32_t signed_magnitude(uint32_t shift) {
        const auto size = static_cast<int32_t>(any() >> shift);
        return (any() & 1) ? size : -size;
    }
    std::mt19937 rng;
};

// A voice's running state, for the messages of a failed comparison; equal
// texts are equal states.
inline std::string describe(const two_tone& v) {
    std::ostringstream s;
    s << std::hex << "phase " << v.phase_l << "/" << v.phase_r << " carrier " << v.carrier << "." << v.carrier_frac
      << " inc " << v.carrier_inc << " beat " << v.beat << "." << v.beat_frac << " inc "
      << v.beat_inc << " amp " << v.amp << " inc " << v.amp_inc;
    return s.str();
}

inline std::string describe(const noise_voice& v) {
    std::ostringstream s;
    s << std::hex << "channel " << v.channel << " position " << v.position << " started " << v.started << " amp "
      << v.amp << " inc " << v.amp_inc
      << " colour " << v.colour << " into " << v.blend_colour << " blend " << v.blend << " inc " << v.blend_inc;
    return s.str();
}

template <class Voice>
bool same_state(const Voice& a, const Voice& b) {
    return a.next == b.next && a.time == b.time && a.off == b.off && a.type == b.type &&
           describe(a) == describe(b);
}

// Runs `loop` over `count` frames of `start` into a mix that begins `offset`
// values into a buffer of recognisable values, with guards after it.
template <class Voice>
struct voice_run {
    Voice end;
    std::vector<int32_t> buffer;
};

template <class Voice>
voice_run<Voice> run_voice(void (*loop)(Voice*, int32_t, int32_t*), const Voice& start, int32_t count, int offset,
                           uint32_t seed) {
    std::mt19937 fill(seed);
    voice_run<Voice> r{start, std::vector<int32_t>(static_cast<std::size_t>(offset + 2 * count + 16))};
    for (int32_t& x : r.buffer) x = static_cast<int32_t>(fill());
    loop(&r.end, count, r.buffer.data() + offset);
    return r;
}

// Compares a variant with the reference loop; reports the first differing
// value (frame and side) and the end states.
template <class Voice>
::testing::AssertionResult loops_agree(void (*reference)(Voice*, int32_t, int32_t*),
                                       const variant<void (*)(Voice*, int32_t, int32_t*)>& v, const Voice& start,
                                       int32_t count, int offset, uint32_t seed) {
    const voice_run<Voice> want = run_voice(reference, start, count, offset, seed);
    const voice_run<Voice> got = run_voice(v.loop, start, count, offset, seed);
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

}  // namespace zoverar::testing
