// Scanning one event line.
#include "event_line.h"

#include <cctype>
#include <limits>

#include "timing.h"

namespace player {

namespace {

constexpr int64_t int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t int32Max = std::numeric_limits<int32_t>::max();

bool isWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void skipWhite(const char*& p) {
    while (isWhite(*p)) ++p;
}

// A decimal integer as "%d" reads it: white space, an optional sign, and at
// least one digit. The value saturates just outside the 32-bit range, so
// that any number of digits can be read and still be told out of range.
struct Integer {
    bool found = false;
    int64_t value = 0;
};

Integer readInteger(const char*& p) {
    Integer result;
    const char* q = p;
    skipWhite(q);
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (!isDigit(*q)) return result;
    constexpr int64_t beyond = int32Max + 2;  // past both ends once signed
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

bool fitsInt32(int64_t v) { return v >= int32Min && v <= int32Max; }

}  // namespace

ScanResult scanEventLine(const std::string& line, Event& event) {
    const char* p = line.c_str();
    const Integer channel = readInteger(p);
    if (!channel.found) return ScanResult::unexpected;
    const Integer time = readInteger(p);
    if (!time.found) return ScanResult::unexpected;
    skipWhite(p);
    const char* specEnd = p;
    while (*specEnd != '\0' && !isWhite(*specEnd)) ++specEnd;
    if (specEnd == p) return ScanResult::unexpected;

    if (!fitsInt32(channel.value)) return ScanResult::channelOutOfRange;
    // readInteger caps the value just past the 32-bit range, so this 64-bit product cannot
    // overflow; 1000 ms gives 44000 frames.
    const int64_t frames = time.value * framesPerMillisecond;
    // The sum is checked too, because main adds endMargin to the latest time in 32 bits.
    if (!fitsInt32(time.value) || !fitsInt32(frames) || !fitsInt32(frames + endMargin))
        return ScanResult::timeOutOfRange;

    event.channel = static_cast<int32_t>(channel.value);
    event.time = static_cast<int32_t>(frames);
    event.slide = *p == '~' ? 1 : 0;
    // A lone "~" counts as a third field and leaves the spec empty with slide 1.
    event.spec.assign(p + event.slide, specEnd);
    return ScanResult::event;
}

}  // namespace player
