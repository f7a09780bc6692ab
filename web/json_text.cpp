// Writing JSON texts for the page.
#include "json_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace studio {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// where its first byte begins none: no overlong forms, no surrogates,
// nothing above U+10FFFF.
std::size_t utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text[0]);
        std::size_t used = 1;
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (const std::size_t length = utf8Length(text); length > 0) {
            out.append(text.substr(0, length));
            used = length;
        } else {
            out += "\xEF\xBF\xBD";  // U+FFFD, the replacement character
        }
        text.remove_prefix(used);
    }
    out.push_back('"');
}

void appendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // A decimal of more digits is nearer the value, so the precisions that
    // read back form a range up to 17, which always does: the least is found
    // by halving, in a handful of tries (a picture's path has thousands of
    // points, each number of which would otherwise take up to 17).
    char digits[32];
    const auto readsBack = [&](int precision) {
        std::snprintf(digits, sizeof digits, "%.*g", precision, value);
        return std::strtod(digits, nullptr) == value;
    };
    int least = 1, most = 17;
    while (least < most) {
        const int middle = (least + most) / 2;
        if (readsBack(middle)) most = middle;
        else least = middle + 1;
    }
    readsBack(least);
    out += digits;
}

JsonText& JsonText::key(std::string_view name) {
    beforeValue();
    appendJsonString(text_, name);
    text_.push_back(':');
    afterKey_ = true;
    return *this;
}

void JsonText::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!filled_.empty()) {
        if (filled_.back()) text_.push_back(',');
        filled_.back() = true;
    }
}

JsonText& JsonText::open(char bracket) {
    beforeValue();
    text_.push_back(bracket);
    filled_.push_back(false);
    return *this;
}

JsonText& JsonText::close(char bracket) {
    text_.push_back(bracket);
    filled_.pop_back();
    return *this;
}

JsonText& JsonText::string(std::string_view text) {
    beforeValue();
    appendJsonString(text_, text);
    return *this;
}

JsonText& JsonText::number(double value) {
    beforeValue();
    appendJsonNumber(text_, value);
    return *this;
}

JsonText& JsonText::integer(int64_t value) {
    beforeValue();
    text_ += std::to_string(value);
    return *this;
}

JsonText& JsonText::boolean(bool value) {
    beforeValue();
    text_ += value ? "true" : "false";
    return *this;
}

JsonText& JsonText::null() {
    beforeValue();
    text_ += "null";
    return *this;
}

void JsonText::clear() {
    text_.clear();
    filled_.clear();
    afterKey_ = false;
}

}  // namespace studio
