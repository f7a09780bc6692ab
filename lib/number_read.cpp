// Reading numbers out of specification texts, locale-independently, so that
// a text means the same on every machine whatever locale the program sets.
#include "number_read.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "char_class.h"

#if ZOVERAR_DECIMALS_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace zoverar {

namespace {

int hex_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Power of ten of the leading significant digit of a decimal mantissa in
// [begin, end) with the given exponent: tells an overflow from an underflow.
long long leading_power(const char* begin, const char* end, long long exponent) {
    const char* p = begin;
    while (p != end && *p == '0') ++p;
    long long integer_digits = 0;
    for (; p != end && is_digit(*p); ++p) ++integer_digits;
    if (integer_digits > 0) return integer_digits - 1 + exponent;
    if (p != end && *p == '.') ++p;
    long long zeros = 0;
    for (; p != end && *p == '0'; ++p) ++zeros;
    return exponent - zeros - 1;
}

}  // namespace

#if ZOVERAR_DECIMALS_STANDARD
bool decimal_magnitude_standard(const char* first, const char* last, double* magnitude) {
    return std::from_chars(first, last, *magnitude).ec != std::errc::result_out_of_range;
}
#endif

#if ZOVERAR_DECIMALS_FAST_FLOAT
bool decimal_magnitude_fast_float(const char* first, const char* last, double* magnitude) {
    // This reader rounds a value out of range to infinity or to zero rather
    // than saying so: a zero from a mantissa with a nonzero digit is one.
    fast_float::from_chars(first, last, *magnitude);
    if (std::isinf(*magnitude)) return false;
    if (*magnitude == 0.0) {
        for (const char* p = first; p != last && *p != 'e' && *p != 'E'; ++p)
            if (*p >= '1' && *p <= '9') return false;
    }
    return true;
}
#endif

const char* read_decimal(const char* p, double* value) {
    const char* start = skip_space(p);
    const char* q = start;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    const char* mantissa = q;
    bool digits = false;
    while (is_digit(*q)) ++q, digits = true;
    if (*q == '.') {
        ++q;
        while (is_digit(*q)) ++q, digits = true;
    }
    if (!digits) return nullptr;
    const char* mantissa_end = q;
    long long exponent = 0;
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        bool exp_negative = false;
        if (*e == '+' || *e == '-') exp_negative = *e++ == '-';
        if (is_digit(*e)) {
            while (is_digit(*e)) {
                if (exponent < 1000000000) exponent = exponent * 10 + (*e - '0');
                ++e;
            }
            if (exp_negative) exponent = -exponent;
            q = e;
        }
    }
    double magnitude = 0;
#if ZOVERAR_DECIMALS_STANDARD
    const bool in_range = decimal_magnitude_standard(mantissa, q, &magnitude);
#else
    const bool in_range = decimal_magnitude_fast_float(mantissa, q, &magnitude);
#endif
    if (!in_range) {
        magnitude = leading_power(mantissa, mantissa_end, exponent) >= 0
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
    }
    *value = negative ? -magnitude : magnitude;
    return q;
}

const char* read_integer(const char* p, int base, int32_t* value) {
    const char* q = skip_space(p);
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (base == 16 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && hex_value(q[2]) >= 0) q += 2;
    const auto digit = [base](char c) { return base == 16 ? hex_value(c) : (is_digit(c) ? c - '0' : -1); };
    if (digit(*q) < 0) return nullptr;
    // Accumulate the magnitude, stopping just past the 32-bit range.
    constexpr long long limit = 2147483648LL + 1;
    long long magnitude = 0;
    for (; digit(*q) >= 0; ++q) magnitude = std::min(magnitude * base + digit(*q), limit);
    const long long signed_value = negative ? -magnitude : magnitude;
    *value = static_cast<int32_t>(std::clamp<long long>(signed_value, INT32_MIN, INT32_MAX));
    return q;
}

}  // namespace zoverar
