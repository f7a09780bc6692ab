// Pitch notation: turns hertz, MIDI note numbers and note names into hertz.
#include "pitch.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "char_class.h"
#include "number_read.h"

namespace zoverar {

namespace {

// Semitones of the note letters above the C of their octave.
int semitone(char letter) {
    constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    return semitones[letter - 'A'];
}

// The note number `n` nudged by at most one mark after the number at `p`.
// Returns the end of the pitch, or null for a "." that begins no number.
const char* read_mark(const char* p, double* n) {
    switch (*p) {
        case '^': *n += 0.5; return p + 1;
        case 'v': *n -= 0.5; return p + 1;
        case '.': {
            // Read as a number from the point itself, so ".5e1" adds 5.
            if (!is_digit(p[1])) return nullptr;
            double fraction = 0;
            const char* end = read_decimal(p, &fraction);
            *n += fraction;
            return end;
        }
        default: return p;
    }
}

}  // namespace

const char* parse_pitch(const char* p, double* hz) {
    if (const char* end = read_decimal(p, hz)) return end;

    double n = 0;
    int32_t number = 0;
    const char* q = p;
    if (*q == 'm') {
        q = read_integer(q + 1, 10, &number);
        if (q == nullptr) return nullptr;
        n = number;
    } else if (*q >= 'A' && *q <= 'G') {
        n = semitone(*q) + 12;
        ++q;
        if (*q == '#') n += 1, ++q;
        else if (*q == 'b') n -= 1, ++q;
        q = read_integer(q, 10, &number);
        if (q == nullptr) return nullptr;
        n += 12.0 * number;
    } else {
        return nullptr;
    }
    q = read_mark(q, &n);
    if (q == nullptr) return nullptr;
    *hz = 440 * std::exp((n - 69) * std::numbers::ln2 / 12);
    return q;
}

}  // namespace zoverar
