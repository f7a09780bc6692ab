// Named 32-bit two's-complement helpers for the renderer's arithmetic.
//
// Every wrapping operation is done on unsigned values and converted back,
// which C++20 defines as modulo 2^32, so no signed value ever overflows.
// The right shift of a negative signed value is arithmetic in C++20.
#pragma once

#include <cstdint>

namespace zoverar {

// a + b modulo 2^32.
constexpr int32_t add_wrap(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// a - b modulo 2^32.
constexpr int32_t sub_wrap(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// a * b modulo 2^32.
constexpr int32_t mul_wrap(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Floor division by 2^bits: the sign bit is copied in.
constexpr int32_t shr_arith(int32_t a, int bits) { return a >> bits; }

// A 32.16 number (a whole part and its 1/65536 fractions) moved on by
// `steps` steps of a 16.16 step, as one 48-bit number. Worked modulo 2^64,
// so that no step count or sign overflows: the low 48 bits, the whole part
// wrapped to 32 bits and the fraction, are exact. While the fraction lies in
// 0..65535 and the step within the slides' cap, this is where stepping the
// pair frame by frame takes it.
constexpr uint64_t fixed48_after(int32_t whole, int32_t frac, int32_t step, uint64_t steps) {
    const auto start = (static_cast<uint64_t>(static_cast<int64_t>(whole)) << 16) +
                       static_cast<uint64_t>(static_cast<int64_t>(frac));
    return start + steps * static_cast<uint64_t>(static_cast<int64_t>(step));
}

// The whole part, wrapped to 32 bits, and the fraction of a 48-bit number.
constexpr uint32_t fixed48_whole(uint64_t x) { return static_cast<uint32_t>(x >> 16); }
constexpr uint32_t fixed48_frac(uint64_t x) { return static_cast<uint32_t>(x & 0xFFFF); }

// Whether time a lies before time b on a wrapping clock: the sign of a - b.
constexpr bool time_before(int32_t a, int32_t b) { return sub_wrap(a, b) < 0; }

// Whether time a lies after time b on a wrapping clock.
constexpr bool time_after(int32_t a, int32_t b) { return sub_wrap(a, b) > 0; }

}  // namespace zoverar
