// The spec scanner: walks a format twice over the text, once to match and,
// only if the whole format matched, once more to store.
#include "scanner.h"

#include <cstdlib>
#include <cstring>

#include "char_class.h"
#include "error.h"
#include "number_read.h"
#include "pitch.h"

namespace zoverar {

namespace {

// Where the destinations of the storing pass come from. In the matching pass
// there are none, and nothing is taken or stored.
class dest_list {
public:
    explicit dest_list(std::span<const parse_dest> dests, const char* format)
        : dests_(dests), format_(format) {}

    void number(double value) { *static_cast<double*>(take(parse_kind::number)) = value; }
    void integer(int32_t value) { *static_cast<int32_t*>(take(parse_kind::integer)) = value; }

    void span(const char* begin, const char* end) {
        *static_cast<const char**>(take(parse_kind::position)) = begin;
        *static_cast<const char**>(take(parse_kind::position)) = end;
    }

    void copy(const char* begin, const char* end) {
        auto** target = static_cast<char**>(take(parse_kind::owned_text));
        const auto length = static_cast<std::size_t>(end - begin);
        char* text = static_cast<char*>(std::calloc(length + 1, 1));
        if (text == nullptr) error("Out of memory");
        std::memcpy(text, begin, length);
        std::free(*target);
        *target = text;
    }

    // Every destination given must have been used.
    void finish() const {
        if (next_ != dests_.size()) error("Bad destinations in parse() for format \"%s\"", format_);
    }

private:
    void* take(parse_kind kind) {
        if (next_ == dests_.size() || dests_[next_].kind != kind)
            error("Bad destinations in parse() for format \"%s\"", format_);
        return dests_[next_++].target;
    }

    std::span<const parse_dest> dests_;
    const char* format_;
    std::size_t next_ = 0;
};

const char* token_end(const char* p) {
    while (*p != '\0' && !is_space(*p) && !is_separator(*p)) ++p;
    return p;
}

bool identifier_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// A text conversion matched [begin, end) and goes on at `next`.
const char* span(const char* begin, const char* end, const char* next, parse_match* found) {
    found->begin = begin;
    found->end = end;
    return next;
}

// Matches one conversion at `p`; in the storing pass (`out` not null) hands
// what it found to the destinations of the conversion's kind. Returns the
// position after the match, or null.
const char* convert(char letter, const char* p, dest_list* out) {
    const std::size_t row = find_conversion(letter);
    if (row == parse_conversion_count) {
        if (letter == '\0') error("Bad format in parse(): unknown sequence %%");
        error("Bad format in parse(): unknown sequence %%%c", letter);
    }
    const parse_conversion* conversion = &parse_conversions[row];
    parse_match found;
    const char* end = conversion->match(p, &found);
    if (end == nullptr || out == nullptr || conversion->dests == 0) return end;
    switch (conversion->kind) {
        case parse_kind::number: out->number(found.number); break;
        case parse_kind::integer: out->integer(found.integer); break;
        case parse_kind::owned_text: out->copy(found.begin, found.end); break;
        case parse_kind::position: out->span(found.begin, found.end); break;
    }
    return end;
}

}  // namespace

const char* match_end(const char* p, parse_match*) { return *p == '\0' ? p : nullptr; }

const char* match_pitch(const char* p, parse_match* found) { return parse_pitch(p, &found->number); }

const char* match_number(const char* p, parse_match* found) { return read_decimal(p, &found->number); }

const char* match_decimal(const char* p, parse_match* found) { return read_integer(p, 10, &found->integer); }

const char* match_hex(const char* p, parse_match* found) { return read_integer(p, 16, &found->integer); }

const char* match_sign(const char* p, parse_match* found) {
    if (*p != '+' && *p != '-') return nullptr;
    found->integer = *p == '+' ? 1 : -1;
    return p + 1;
}

const char* match_token(const char* p, parse_match* found) {
    const char* end = token_end(p);
    return end == p ? nullptr : span(p, end, end, found);
}

const char* match_rest(const char* p, parse_match* found) {
    const char* end = p;
    while (*end != '\0' && !is_separator(*end)) ++end;
    return span(p, end, end, found);
}

const char* match_identifier(const char* p, parse_match* found) {
    if (!is_letter(*p) && *p != '_') return nullptr;
    const char* end = p + 1;
    while (identifier_char(*end)) ++end;
    return span(p, end, end, found);
}

// No escapes: the string ends at the next quote of the kind that opened it.
const char* match_quoted(const char* p, parse_match* found) {
    if (*p != '"' && *p != '\'') return nullptr;
    const char* close = std::strchr(p + 1, *p);
    return close == nullptr ? nullptr : span(p + 1, close, close + 1, found);
}

namespace {

// One walk of the whole format against the text from `p`. Returns the
// position reached, or null at the first element that does not match.
const char* walk(const char* format, const char* p, dest_list* out) {
    const char* f = format;
    while (*f != '\0' && p != nullptr) {
        const char c = *f;
        if (is_space(c)) {
            // A break in the text: white space, a separator or the end.
            if (*p != '\0' && !is_space(*p) && !is_separator(*p)) return nullptr;
            p = skip_space(p);
            while (is_space(*f)) ++f;
        } else if (is_separator(c)) {
            p = skip_space(p);
            if (*p != c) return nullptr;
            ++p;
            f = skip_space(f + 1);
        } else if (c == '%') {
            p = convert(f[1], p, out);
            f += 2;
        } else {
            if (*p != c) return nullptr;
            ++p;
            ++f;
        }
    }
    return p;
}

}  // namespace

int parse_dests(parse_cursor* cursor, const char* format, std::span<const parse_dest> dests) {
    const char* start = skip_space(cursor->pos);
    cursor->pos = start;
    cursor->item = start;
    if (walk(format, start, nullptr) == nullptr) return 0;
    dest_list out(dests, format);
    cursor->pos = walk(format, start, &out);
    out.finish();
    return 1;
}

}  // namespace zoverar
