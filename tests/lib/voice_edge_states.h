// Edge states of a voice whose tones are 32.16 frequencies that slide: the
// states at which a vector loop parts from the one-frame loop if it parts
// anywhere. Given as binaural voices; a pulse voice takes the same fields.
#pragma once

#include <cstdint>

#include "binaural.h"
#include "loop_variants.h"

namespace zoverar::testing {

// A voice state with every field of the loop; the header stays zero.
inline bin_voice state(uint32_t phase_l, uint32_t phase_r, int32_t carrier, int32_t half_beat,
                            int32_t carrier_frac, int32_t half_beat_frac, uint32_t amp, int32_t carrier_inc,
                            int32_t half_beat_inc, int32_t amp_inc) {
    bin_voice v{};
    static_cast<two_tone&>(v) = {phase_l, phase_r, carrier,     half_beat,     carrier_frac,
                                 half_beat_frac, amp, carrier_inc, half_beat_inc, amp_inc};
    return v;
}

struct edge_state {
    const char* what;
    bin_voice start;
};

inline const edge_state edge_states[] = {
    {"steady tone", state(0, 0, 19478310, 486958, 0, 0, 0x7FFFFFFF, 0, 0, 0)},
    {"phases just before the wrap",
     state(0xFFFFFFF0u, 0xFFFFFFFFu, 0x00010000, 0x00008000, 0, 0, 0xFFFFFFFFu, 0, 0, 0)},
    {"increments at their largest",
     state(0x80000000u, 0x7FFFFFFFu, I32_MAX, I32_MAX, 65535, 65535, 0xFFFFFFFFu, 0x7FFF0000, 0x7FFF0000, 0)},
    {"increments at their smallest",
     state(1, 2, -2147483647, -2147483647, 0, 0, 0xFFFFFFFFu, -2147483647, -2147483647, 0)},
    {"fractions at 65535 with the smallest steps that carry",
     state(5, 7, 100, -100, 65535, 65535, 0x40000000u, 1, 1, 0)},
    {"fractions at 0 with steps that borrow", state(5, 7, 100, -100, 0, 0, 0x40000000u, -1, -65537, 0)},
    {"a carrier step beyond the cap, whose fraction overflows",
     state(3, 9, 1000, 10, 65535, 0, 0xFFFFFFFFu, 0x7FFF0001, 0x7FFF0000, 0)},
    {"a beat step beyond the cap, whose fraction overflows",
     state(3, 9, 1000, 10, 0, 65535, 0xFFFFFFFFu, 0, I32_MAX, 0)},
    {"the step that can be stored but not capped", state(3, 9, 1000, 10, 0, 65535, 0xFFFFFFFFu, 0, I32_MIN, 0)},
    {"fractions out of range, brought in by the first frame",
     state(3, 9, 1000, 10, 0x00010000, -1, 0xFFFFFFFFu, 12345, -54321, 0)},
    {"fractions at the ends of 32 bits", state(3, 9, I32_MIN, I32_MAX, I32_MIN, I32_MAX, 0x80000000u, 7, -7, 0)},
    {"a fade that reaches silence after 9 frames",
     state(0x12345678u, 0x9ABCDEF0u, 40000000, 300000, 0, 0, 9u * 0x100000u, 0, 0, -0x100000)},
    {"a fade that reaches full scale after 2 frames",
     state(0x40000000u, 0xC0000000u, 40000000, -300000, 0, 0, 1, 0, 0, 0x7FFFFFFF)},
    {"a fade down from full scale", state(0, 0, 40000000, -300000, 0, 0, 0xFFFFFFFFu, 0, 0, -2147483647)},
    {"everything moving at once",
     state(0xDEADBEEFu, 0x01234567u, 29217464, -486958, 0xDE7C, 0x1234, 0x7FFFFFFF, 14473135, -434195, -38956)},
    // One table index a frame: every index and both ends of the fraction,
    // the steepest differences (at 0 and 2048) and the closing entry.
    {"every index, fraction 0 on the left and 511 on the right",
     state(0, 511u << 11, 1 << 20, 0, 0, 0, 0xFFFFFFFFu, 0, 0, 0)},
    {"every index with the amplitude factor rising through every value",
     state(0xFFF00000u, 0xFFFFF800u, 1 << 20, 0, 0, 0, 0, 0, 0, 0x100000)},
    // Eight frames' step of a fraction that never carries, that carries in
    // all lanes but one, and that borrows.
    {"eight frames' steps whole numbers",
     state(7, 11, 3000000, 40000, 0x1234, 0xFFFF, 0x40000000u, 0x2000, -0x4000, 0)},
    {"eight frames' steps just below whole numbers",
     state(7, 11, 3000000, 40000, 0x0001, 0xFFFF, 0x40000000u, 0x1FFF, 0x3FFFF, 0)},
    {"steps that borrow in some lanes", state(7, 11, 3000000, -40000, 0x8000, 0x0, 0x40000000u, -0x1001, -0x7FF, 0)},
};

// Stretches that end before, at and after the vector widths, and long ones.
inline const int32_t edge_lengths[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 4096, 4101};
// Where the mix starts, in 32-bit values past the start of its buffer.
inline const int edge_offsets[] = {0, 1, 3, 7, 15};

}  // namespace zoverar::testing
