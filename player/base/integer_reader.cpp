// Reading the whole numbers of the player's input.
#include "integer_reader.h"

namespace player {

Integer readInteger(const char*& p) {
    Integer result;
    const char* q = p;
    skipWhite(q);
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (!isDigit(*q)) return result;
    constexpr int64_t beyond = int64_t{std::numeric_limits<int32_t>::max()} + 2;  // past both ends once signed
    int64_t magnitude = 0;
    for (; isDigit(*q); ++q) {
        magnitude = magnitude * 10 + (*q - '0');
        if (magnitude > beyond) magnitude = beyond;
    }
    result.found = true;
    result.value = negative ? -magnitude : magnitude;
    p = q;
    return result;
}

}  // namespace player
