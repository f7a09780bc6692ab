// Writing JSON texts for the page: the studio's answers are JSON that the
// page reads with JSON.parse, and the session's own bytes end up in them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace studio {

// Appends `text` to `out` as a JSON string, quotes included: quotes,
// backslashes and control characters escaped, every other character of
// well-formed UTF-8 as it is, and each byte that is not part of well-formed
// UTF-8 as U+FFFD, so that whatever bytes a session holds, the text is one
// that JSON.parse reads.
void appendJsonString(std::string& out, std::string_view text);

// Appends a number as the shortest decimal that reads back as the same
// double ("0.5", "1676", "1e-07"); one that is not finite as null, which is
// all JSON can say of it.
void appendJsonNumber(std::string& out, double value);

// Builds a JSON text front to back: values are placed in the open object or
// array, after a key() in an object, and the commas come by themselves.
class JsonText {
public:
    JsonText& beginObject() { return open('{'); }
    JsonText& endObject() { return close('}'); }
    JsonText& beginArray() { return open('['); }
    JsonText& endArray() { return close(']'); }
    JsonText& key(std::string_view name);

    JsonText& string(std::string_view text);
    JsonText& number(double value);
    JsonText& integer(int64_t value);
    JsonText& boolean(bool value);
    JsonText& null();

    // The text written so far; whole once every object and array is closed.
    const std::string& text() const { return text_; }
    void clear();

private:
    JsonText& open(char bracket);
    JsonText& close(char bracket);
    void beforeValue();

    std::string text_;
    // For each open object or array, whether it holds a value yet.
    std::vector<bool> filled_;
    bool afterKey_ = false;
};

}  // namespace studio
