// What a voice plays otherwise than its spec text asks: a value beyond a
// limit that the conversion to fixed point holds it to, or a setting that
// leaves it silent. Each voice type reads its text as its init does and
// asks the conversions of slide_steps.h whether they met their limits.
#pragma once

#include <string>

#include "voice_types.h"

namespace zoverar {

// The notes on one text, joined into one message.
class spec_notes {
public:
    void add(const std::string& note);
    // An amplitude of `percent` held to 0..100 %.
    void amplitude(double percent);
    // A frequency called `what` of `hertz` held to half the rate either way;
    // `then` says what that limit sounds like.
    void frequency(const char* what, double hertz, double rate, const char* then);

    bool empty() const { return text_.empty(); }
    // The message, malloc'ed, or null when there is nothing to note.
    char* release() const;

private:
    std::string text_;
};

// The text of a number as a note gives it: up to ten significant digits.
std::string number_text(double value);

}  // namespace zoverar
