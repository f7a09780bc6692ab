// The spec scanner: walks a format twice over the text, once to match and,
// only if the whole format matched, once more to store.
#include "scanner.h"

#include <cstdlib>
#include <cstring>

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

const char* rest_end(const char* p) {
    while (*p != '\0' && !is_separator(*p)) ++p;
    return p;
}

bool identifier_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// The end of what a token ("T"), rest-of-entry ("R") or identifier ("I")
// conversion matches at `p`, either case, or null for no match.
const char* span_end(char letter, const char* p) {
    switch (letter) {
        case 'T':
        case 't': {
            const char* end = token_end(p);
            return end == p ? nullptr : end;
        }
        case 'R':
        case 'r': return rest_end(p);
        default: {
            if (!is_letter(*p) && *p != '_') return nullptr;
            const char* end = p + 1;
            while (identifier_char(*end)) ++end;
            return end;
        }
    }
}

// Stores a matched span: lower-case conversions store its two positions,
// upper-case ones an owned copy.
void store_span(char letter, const char* begin, const char* end, dest_list* out) {
    if (letter >= 'a') out->span(begin, end);
    else out->copy(begin, end);
}

// Matches one conversion at `p`; stores through `out` unless it is null.
// Returns the position after the match, or null.
const char* convert(char letter, const char* p, dest_list* out) {
    switch (letter) {
        case 'E': return *p == '\0' ? p : nullptr;
        case 'F':
        case 'f': {
            double value = 0;
            const char* end = letter == 'F' ? parse_pitch(p, &value) : read_decimal(p, &value);
            if (end != nullptr && out != nullptr) out->number(value);
            return end;
        }
        case 'd':
        case 'x': {
            int32_t value = 0;
            const char* end = read_integer(p, letter == 'd' ? 10 : 16, &value);
            if (end != nullptr && out != nullptr) out->integer(value);
            return end;
        }
        case 'S':
            if (*p != '+' && *p != '-') return nullptr;
            if (out != nullptr) out->integer(*p == '+' ? 1 : -1);
            return p + 1;
        case 'T':
        case 't':
        case 'R':
        case 'r':
        case 'I':
        case 'i': {
            const char* end = span_end(letter, p);
            if (end != nullptr && out != nullptr) store_span(letter, p, end, out);
            return end;
        }
        case 'Q':
        case 'q': {
            if (*p != '"' && *p != '\'') return nullptr;
            const char* close = std::strchr(p + 1, *p);
            if (close == nullptr) return nullptr;
            if (out != nullptr) store_span(letter, p + 1, close, out);
            return close + 1;
        }
        default:
            if (letter == '\0') error("Bad format in parse(): unknown sequence %%");
            error("Bad format in parse(): unknown sequence %%%c", letter);
    }
}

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
