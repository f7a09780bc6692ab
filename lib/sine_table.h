// The process-wide integer sine table from which every voice reads its wave.
#pragma once

#include <cstdint>

namespace zoverar {

inline constexpr int ST_INDEX_BITS = 12;  // 4096 steps per cycle
inline constexpr int ST_INTERP_BITS = 9;  // phase bits interpolated between entries
inline constexpr int ST_SIZE = 1 << ST_INDEX_BITS;
inline constexpr int32_t ST_PEAK = 524287;  // 2^19 - 1
inline constexpr int32_t ST_MAX_AMP = 4095; // largest 12-bit amplitude factor

// Entries 0..4096; entry 4096 closes the circle so interpolation never wraps.
extern int32_t sin_table[ST_SIZE + 1];

// The table read at `phase` with 9-bit linear interpolation, scaled by a
// 12-bit amplitude factor (0..4095). Every product stays within 32 bits,
// which the table's self-check guarantees.
inline int32_t sine_sample(uint32_t phase, int32_t factor) {
    const uint32_t index = phase >> (32 - ST_INDEX_BITS);
    const auto fraction = static_cast<int32_t>((phase >> (32 - ST_INDEX_BITS - ST_INTERP_BITS)) &
                                               ((1u << ST_INTERP_BITS) - 1));
    const int32_t base = factor * sin_table[index];
    const int32_t next = factor * sin_table[index + 1];
    return base + ((next - base) * fraction >> ST_INTERP_BITS);
}

// The table again, packed for the vector loops that read it through
// gathers (the 16-lane loops): word i holds entry i in its top 20 bits and
// the difference entry i+1 - entry i in its low 12 bits, each a signed
// two's-complement field. One 32-bit load (one lane of one gather) then
// brings both ends of an interpolation, and the reading
//   factor * entry + ((factor * difference * fraction) >> ST_INTERP_BITS)
// is exactly sine_sample's: factor * entry[i + 1] - factor * entry[i] is
// factor * difference without wrapping, so the product shifted is the same
// product. Indices 0..4095; built and checked with sin_table.
inline constexpr int ST_PACKED_DIFF_BITS = 12;
extern int32_t sin_table_packed[ST_SIZE];

// The two fields of a packed word, sign-extended.
constexpr int32_t packed_entry(int32_t word) { return word >> ST_PACKED_DIFF_BITS; }
constexpr int32_t packed_difference(int32_t word) {
    return static_cast<int32_t>(static_cast<uint32_t>(word) << (32 - ST_PACKED_DIFF_BITS)) >>
           (32 - ST_PACKED_DIFF_BITS);
}

// Packs the ST_SIZE + 1 entries of `table` into `packed`; false, with
// `packed` unfinished, when an entry or a difference does not fit its field.
bool sin_table_pack(const int32_t* table, int32_t* packed);

// Builds and checks both tables the first time any thread calls it; a call
// made meanwhile on another thread returns once they are built.
void sin_table_setup();

// Whether interpolating over `interp_bits` bits between entries that differ
// by `step` keeps every product of the table reading within 32 bits.
bool sin_table_fits(int32_t step, int interp_bits);

// The self-check of a table: passes silently, or reports the largest usable
// interpolation width on stderr and ends the process with "ABORT".
void sin_table_check(const int32_t* table, int interp_bits);

}  // namespace zoverar
