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

// Whether time a lies before time b on a wrapping clock: the sign of a - b.
constexpr bool time_before(int32_t a, int32_t b) { return sub_wrap(a, b) < 0; }

// Whether time a lies after time b on a wrapping clock.
constexpr bool time_after(int32_t a, int32_t b) { return sub_wrap(a, b) > 0; }

}  // namespace zoverar
