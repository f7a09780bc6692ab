// The character classes of specification texts, by unsigned byte value as in
// the default locale, whatever locale the program sets: a text means the
// same on every machine.
#pragma once

namespace zoverar {

constexpr bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The scanner's separators between entries of a text.
constexpr bool is_separator(char c) { return c == ',' || c == ';'; }

constexpr const char* skip_space(const char* p) {
    while (is_space(*p)) ++p;
    return p;
}

}  // namespace zoverar
