// Text as editors save it: a stream buffer that reads another and hands on
// UTF-8. A UTF-8 byte-order mark at the start is skipped; a text that starts
// with a UTF-16 byte-order mark, little- or big-endian, is transcoded; any
// other text is handed on byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <streambuf>

namespace player {

class BomReader : public std::streambuf {
public:
    // Reads from `source`, which must outlive the reader. Nothing is read
    // before the first character is asked for.
    explicit BomReader(std::streambuf* source) : source_(source) {}

protected:
    int_type underflow() override;

private:
    enum class Form { unknown, bytes, utf16le, utf16be };

    // Appends to raw_ whatever the source has at hand, waiting only when it
    // has nothing; false at its end.
    bool readSome();
    // Decides the form from the first bytes and takes off the mark.
    void detectForm();
    // Turns the whole 16-bit units of raw_ into UTF-8 in text_.
    void decodeUtf16(bool atEnd);
    void putCodePoint(uint32_t c);

    std::streambuf* source_;
    Form form_ = Form::unknown;
    bool ended_ = false;
    // Bytes from the source not yet handed on or decoded.
    std::array<char, 1 << 16> raw_{};
    std::size_t rawBegin_ = 0;
    std::size_t rawEnd_ = 0;
    // UTF-8 decoded from UTF-16: up to 3 bytes for each 2 read.
    std::array<char, 3 * (1 << 15) + 8> text_{};
    std::size_t textEnd_ = 0;
    // A leading surrogate still waiting for the one that completes it.
    uint32_t pendingLead_ = 0;
};

}  // namespace player
