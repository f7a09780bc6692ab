// The process-wide integer sine tables, plain and packed: built and checked
// once, then read-only.
#include "sine_table.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "error.h"
#include "fixed.h"

namespace zoverar {

int32_t sin_table[ST_SIZE + 1];
int32_t sin_table_packed[ST_SIZE];

namespace {

// Whether `value` is a two's-complement number of `bits` bits.
constexpr bool fits_signed(int32_t value, int bits) {
    const int32_t limit = int32_t{1} << (bits - 1);
    return value >= -limit && value < limit;
}

}  // namespace

bool sin_table_pack(const int32_t* table, int32_t* packed) {
    for (int i = 0; i < ST_SIZE; ++i) {
        const int32_t entry = table[i];
        const int32_t difference = sub_wrap(table[i + 1], entry);
        if (!fits_signed(entry, 32 - ST_PACKED_DIFF_BITS) || !fits_signed(difference, ST_PACKED_DIFF_BITS))
            return false;
        const uint32_t field = static_cast<uint32_t>(difference) & ((1u << ST_PACKED_DIFF_BITS) - 1);
        packed[i] = static_cast<int32_t>((static_cast<uint32_t>(entry) << ST_PACKED_DIFF_BITS) | field);
    }
    return true;
}

bool sin_table_fits(int32_t step, int interp_bits) {
    const int32_t max_fraction = (int32_t{1} << interp_bits) - 1;
    // The largest product formed while reading, in wrapping arithmetic: it
    // survives the divisions back only if it did not wrap.
    int32_t product = mul_wrap(max_fraction, mul_wrap(step, ST_MAX_AMP));
    product /= step;
    product /= ST_MAX_AMP;
    product /= max_fraction;
    return product == 1;
}

void sin_table_check(const int32_t* table, int interp_bits) {
    // The table rises fastest at the zero crossing.
    const int32_t step = table[1] - table[0];
    if (sin_table_fits(step, interp_bits)) return;
    std::fputs("sine table calculations will overflow: increase ST_INDEX_BITS or decrease ST_INTERP_BITS\n",
               stderr);
    int bits = interp_bits - 1;
    while (bits > 0 && !sin_table_fits(step, bits)) --bits;
    std::fprintf(stderr, "maximum ST_INTERP_BITS == %d\n", bits);
    error("ABORT");
}

namespace {

void build_tables() {
    sin_table[0] = 0;
    for (int i = 1; i <= ST_SIZE; ++i) {
        const double angle = i * std::numbers::pi * 2 / ST_SIZE;
        sin_table[i] = static_cast<int32_t>(std::floor(std::sin(angle) * ST_PEAK + 0.5));
    }
    sin_table_check(sin_table, ST_INTERP_BITS);
    if (!sin_table_pack(sin_table, sin_table_packed))
        error("sine table entries or their differences do not fit the packed table's fields");
}

}  // namespace

void sin_table_setup() {
    // A function-local static is initialized exactly once, and every thread
    // that reaches it meanwhile waits until it is: contexts made first on
    // several threads at once all find the tables whole. Once built, this
    // is one load that sees the flag set.
    static const bool built = (build_tables(), true);
    (void)built;
}

}  // namespace zoverar
