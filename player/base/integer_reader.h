// Reading the whole numbers of the player's input: an event line's channel
// and time, and an option's count. Locale-free, so that a line reads alike
// under any locale the player is started in.
#pragma once

#include <cstdint>
#include <limits>

namespace player {

// White space as the "C" locale has it: blank, tab, line feed, vertical
// tab, form feed and carriage return.
inline bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline void skipWhite(const char*& p) {
    while (isWhite(*p)) ++p;
}

// A decimal integer as "%d" reads it: white space, an optional sign, and at
// least one digit. The value saturates just outside the 32-bit range, so
// that any number of digits can be read and still be told out of range.
struct Integer {
    bool found = false;
    int64_t value = 0;
};

// Reads one integer at p and moves p past it; p stays where it was when no
// integer is there.
Integer readInteger(const char*& p);

inline bool fitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace player
