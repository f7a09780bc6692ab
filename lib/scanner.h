// The spec scanner: matches a text at a cursor against a short format and,
// only when the whole format matches, stores the converted values.
//
// Format elements: a run of white space (the text must be at white space, a
// separator or its end; white space is then skipped), a separator "," or ";"
// (white space skipped, then the same separator consumed), a literal
// character, or a conversion:
//
//   %E  end of text           -             %S  "+" or "-"       int (+1/-1)
//   %F  pitch (see pitch.h)   double        %T  token            owned copy
//   %f  decimal number        double        %t  token            start, end
//   %d  decimal integer       int           %R  rest of entry    owned copy
//   %x  hexadecimal integer   int           %r  rest of entry    start, end
//   %I  identifier            owned copy    %Q  quoted string    owned copy
//   %i  identifier            start, end    %q  quoted string    start, end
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

// The destinations a conversion letter takes: how many (0 to 2) and of
// which kind. Returns false for a letter that is no conversion.
constexpr bool conversion_dests(char letter, parse_kind* kind, int* count) {
    switch (letter) {
        case 'E': *count = 0; return true;
        case 'F': case 'f': *kind = parse_kind::number; *count = 1; return true;
        case 'd': case 'x': case 'S': *kind = parse_kind::integer; *count = 1; return true;
        case 'T': case 'R': case 'I': case 'Q': *kind = parse_kind::owned_text; *count = 1; return true;
        case 't': case 'r': case 'i': case 'q': *kind = parse_kind::position; *count = 2; return true;
        default: return false;
    }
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
