// Reading numbers out of specification texts, locale-independently.
#pragma once

#include <cstdint>

namespace zoverar {

// A decimal floating-point number at `p`: leading white space, an optional
// sign, digits with an optional point, an optional exponent. Returns the
// position after it and stores the value, or returns null if there is none.
// Hexadecimal, infinity and not-a-number forms are not numbers here. Too
// large a value reads as an infinity, too small a one as zero.
const char* read_decimal(const char* p, double* value);

// An integer at `p` in base 10 or 16, in the way of strtol: leading white
// space, an optional sign and, in base 16, an optional "0x" or "0X". Values
// beyond 32 bits saturate. Returns the position after it, or null if no
// digit is there.
const char* read_integer(const char* p, int base, int32_t* value);

// The two exact readers read_decimal may rest on: the C++ library's
// from_chars where it reads doubles, the fast_float library where that is
// missing (libc++ before 17, as on WebAssembly). Each reads the unsigned
// decimal [first, last), digits with an optional point and exponent, into
// the nearest double, and returns false when it lies beyond double's range
// (then *magnitude is unspecified). Both are built where both are found,
// so that the tests hold them to the same results.
#if ZOVERAR_DECIMALS_STANDARD
bool decimal_magnitude_standard(const char* first, const char* last, double* magnitude);
#endif
#if ZOVERAR_DECIMALS_FAST_FLOAT
bool decimal_magnitude_fast_float(const char* first, const char* last, double* magnitude);
#endif

}  // namespace zoverar
