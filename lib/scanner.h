// The spec scanner: matches a text at a cursor against a short format and,
// only when the whole format matches, stores the converted values.
//
// Format elements: a run of white space (the text must be at white space, a
// separator or its end; white space is then skipped), a separator "," or ";"
// (white space skipped, then the same separator consumed), a literal
// character, or a conversion, "%" and a letter of the table
// `parse_conversions` below.
//
// Destinations are typed: `double*` for numbers, `int32_t*` for integers,
// `char**` for owned copies (malloc'ed; the previous value, null or such a
// copy, is freed) and `const char**` for positions in the scanned text.
// A literal format is checked against its destinations at compile time;
// wrap a format made at run time in `runtime_format`, which is checked as it
// is walked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace zoverar {

// A cursor over one text. Set all three fields to the start of the text
// before the first call; the text must outlive the cursor.
struct parse_cursor {
    const char* text;  // start of the whole text
    const char* pos;   // where the next call begins matching
    const char* item;  // where the latest call's match began
};

enum class parse_kind { number, integer, owned_text, position };

// One destination: what it receives and where.
struct parse_dest {
    parse_kind kind;
    void* target;
};

constexpr parse_dest to_dest(double* p) { return {parse_kind::number, p}; }
constexpr parse_dest to_dest(int32_t* p) { return {parse_kind::integer, p}; }
constexpr parse_dest to_dest(char** p) { return {parse_kind::owned_text, p}; }
constexpr parse_dest to_dest(const char** p) { return {parse_kind::position, p}; }

// What a conversion found in the text: the value of a number or an integer
// conversion, or the span of a text conversion.
struct parse_match {
    double number = 0;
    int32_t integer = 0;
    const char* begin = nullptr;
    const char* end = nullptr;
};

// Matches one conversion at `p`: returns the position after what it
// matched, or null, and fills `found` with what its destinations receive.
using parse_matcher = const char* (*)(const char* p, parse_match* found);

// The matchers of the conversions (scanner.cpp). A letter and its twin of
// the other case share one: they differ only in what they store.
const char* match_end(const char* p, parse_match* found);         // %E
const char* match_pitch(const char* p, parse_match* found);       // %F
const char* match_number(const char* p, parse_match* found);      // %f
const char* match_decimal(const char* p, parse_match* found);     // %d
const char* match_hex(const char* p, parse_match* found);         // %x
const char* match_sign(const char* p, parse_match* found);        // %S
const char* match_token(const char* p, parse_match* found);       // %T %t
const char* match_rest(const char* p, parse_match* found);        // %R %r
const char* match_identifier(const char* p, parse_match* found);  // %I %i
const char* match_quoted(const char* p, parse_match* found);      // %Q %q

// One conversion: its letter, the kind of its destinations and how many it
// takes (a position conversion takes the span's start and end), and its
// matcher.
struct parse_conversion {
    char letter;
    parse_kind kind;
    int dests;
    parse_matcher match;
};

// Every conversion of the format language. Both the compile-time check of
// a format and the scanner itself read this table and nothing else.
inline constexpr parse_conversion parse_conversions[] = {
    {'E', parse_kind::number, 0, match_end},               // end of the text; stores nothing
    {'F', parse_kind::number, 1, match_pitch},             // pitch (see pitch.h), in Hz
    {'f', parse_kind::number, 1, match_number},            // decimal number
    {'d', parse_kind::integer, 1, match_decimal},          // decimal integer, saturating
    {'x', parse_kind::integer, 1, match_hex},              // hexadecimal integer, saturating
    {'S', parse_kind::integer, 1, match_sign},             // "+" or "-": +1 or -1
    {'T', parse_kind::owned_text, 1, match_token},         // token: up to white space or a separator
    {'t', parse_kind::position, 2, match_token},
    {'R', parse_kind::owned_text, 1, match_rest},          // rest of the entry: up to a separator
    {'r', parse_kind::position, 2, match_rest},
    {'I', parse_kind::owned_text, 1, match_identifier},    // identifier: letters, digits, "_"
    {'i', parse_kind::position, 2, match_identifier},
    {'Q', parse_kind::owned_text, 1, match_quoted},        // quoted string, without its quotes
    {'q', parse_kind::position, 2, match_quoted},
};

inline constexpr std::size_t parse_conversion_count = sizeof parse_conversions / sizeof parse_conversions[0];

// The row of a letter in `parse_conversions`, or parse_conversion_count for
// a letter that is no conversion. (By index, not by pointer: so it stays a
// constant expression in sanitized builds too.)
constexpr std::size_t find_conversion(char letter) {
    std::size_t row = 0;
    while (row < parse_conversion_count && parse_conversions[row].letter != letter) ++row;
    return row;
}

// The destinations a conversion letter takes: how many (0 to 2) and of
// which kind. Returns false for a letter that is no conversion.
constexpr bool conversion_dests(char letter, parse_kind* kind, int* count) {
    const std::size_t row = find_conversion(letter);
    if (row == parse_conversion_count) return false;
    *kind = parse_conversions[row].kind;
    *count = parse_conversions[row].dests;
    return true;
}

// A format made at run time, checked while it is walked.
struct runtime_format {
    const char* text;
};

// Reached only while checking a literal format at compile time: calling it
// there makes the compilation fail with this function's name in the error.
void parse_format_does_not_match_its_destinations();

template <class... Dests>
class parse_format {
public:
    template <std::size_t N>
    consteval parse_format(const char (&text)[N]) : text_(text) {
        constexpr parse_kind kinds[] = {to_dest(static_cast<Dests>(nullptr)).kind..., parse_kind::number};
        std::size_t next = 0;
        for (std::size_t i = 0; i + 1 < N; ++i) {
            if (text[i] != '%') continue;
            parse_kind kind{};
            int count = 0;
            if (!conversion_dests(text[++i], &kind, &count)) parse_format_does_not_match_its_destinations();
            for (int k = 0; k < count; ++k, ++next)
                if (next >= sizeof...(Dests) || kinds[next] != kind) parse_format_does_not_match_its_destinations();
        }
        if (next != sizeof...(Dests)) parse_format_does_not_match_its_destinations();
    }
    constexpr parse_format(runtime_format format) : text_(format.text) {}
    constexpr const char* text() const { return text_; }

private:
    const char* text_;
};

// Matches `format` at the cursor against the destinations in order.
// Returns 1 and moves `pos` past the match, or returns 0, storing nothing
// and leaving `pos` past leading white space only. A conversion letter
// unknown to the scanner, or destinations that do not fit a run-time
// format, are fatal.
int parse_dests(parse_cursor* cursor, const char* format, std::span<const parse_dest> dests);

template <class... Dests>
int parse(parse_cursor* cursor, parse_format<std::type_identity_t<Dests>...> format, Dests... dests) {
    const parse_dest list[] = {to_dest(dests)..., parse_dest{}};
    return parse_dests(cursor, format.text(), std::span(list, sizeof...(Dests)));
}

}  // namespace zoverar
