// Text as editors save it, handed on as UTF-8.
#include "bom_reader.h"

#include <algorithm>
#include <cstring>

namespace player {

namespace {

constexpr uint32_t replacement = 0xFFFD;  // what stands for a broken unit

bool isLead(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isTrail(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// Moves the unread bytes to the front of raw_ so that the free room lies in one piece behind them.
// False comes only from the source's end; a full buffer gives true without a read.
bool BomReader::readSome() {
    if (rawBegin_ > 0) {
        std::memmove(raw_.data(), raw_.data() + rawBegin_, rawEnd_ - rawBegin_);
        rawEnd_ -= rawBegin_;
        rawBegin_ = 0;
    }
    const std::size_t room = raw_.size() - rawEnd_;
    if (room == 0) return true;
    // A terminal or a pipe delivers a line at a time: take what is there,
    // and wait for more only when nothing is.
    std::streamsize wanted = std::min<std::streamsize>(source_->in_avail(), static_cast<std::streamsize>(room));
    // in_avail() gives 0 or -1 when nothing is known to be ready. sbumpc() then waits for one
    // character, and whatever arrived with it is taken next, with one place less of room.
    if (wanted <= 0) {
        const int_type c = source_->sbumpc();
        if (traits_type::eq_int_type(c, traits_type::eof())) return false;
        raw_[rawEnd_++] = traits_type::to_char_type(c);
        wanted = std::min<std::streamsize>(source_->in_avail(), static_cast<std::streamsize>(room - 1));
    }
    if (wanted > 0) rawEnd_ += static_cast<std::size_t>(source_->sgetn(raw_.data() + rawEnd_, wanted));
    return true;
}

void BomReader::detectForm() {
    while (rawEnd_ < 3 && !ended_) ended_ = !readSome();
    // A missing byte reads as -1, which matches no mark, so a text shorter than a mark is handed
    // on as plain bytes.
    const auto byte = [this](std::size_t i) { return i < rawEnd_ ? static_cast<unsigned char>(raw_[i]) : -1; };
    form_ = Form::bytes;
    if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        rawBegin_ = 3;
    } else if (byte(0) == 0xFF && byte(1) == 0xFE) {
        form_ = Form::utf16le;
        rawBegin_ = 2;
    } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
        form_ = Form::utf16be;
        rawBegin_ = 2;
    }
}

void BomReader::putCodePoint(uint32_t c) {
    char* p = text_.data() + textEnd_;
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    textEnd_ = static_cast<std::size_t>(p - text_.data());
}

// A full raw_ holds 32768 units, at most 98304 bytes of UTF-8 and 3 more for a held lead, which
// fits the 98312 of text_. So the loop stops only when less than a whole unit is left.
void BomReader::decodeUtf16(bool atEnd) {
    textEnd_ = 0;
    const bool little = form_ == Form::utf16le;
    // Each unit gives at most 3 bytes, and a lead surrogate held back from
    // the call before at most 3 more.
    while (rawEnd_ - rawBegin_ >= 2 && textEnd_ + 6 <= text_.size()) {
        const uint32_t b0 = static_cast<unsigned char>(raw_[rawBegin_]);
        const uint32_t b1 = static_cast<unsigned char>(raw_[rawBegin_ + 1]);
        rawBegin_ += 2;
        const uint32_t unit = little ? (b0 | (b1 << 8)) : ((b0 << 8) | b1);
        // 0 can mean that no lead is held, since leads start at 0xD800.
        if (pendingLead_ != 0) {
            const uint32_t lead = pendingLead_;
            pendingLead_ = 0;
            if (isTrail(unit)) {
                // Each half carries 10 bits: 0xD83D then 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                putCodePoint(0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
                continue;
            }
            // The unit that failed to complete the pair is still decoded below, and may itself be
            // a new lead.
            putCodePoint(replacement);
        }
        if (isLead(unit))
            pendingLead_ = unit;
        else
            putCodePoint(isTrail(unit) ? replacement : unit);
    }
    if (atEnd) {
        // A lead surrogate or a half unit left over at the end of the text.
        if (pendingLead_ != 0) putCodePoint(replacement);
        if (rawEnd_ > rawBegin_) putCodePoint(replacement);
        pendingLead_ = 0;
        rawBegin_ = rawEnd_;
    }
}

BomReader::int_type BomReader::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (form_ == Form::unknown) detectForm();
    if (form_ == Form::bytes) {
        if (rawBegin_ == rawEnd_) {
            rawBegin_ = rawEnd_ = 0;
            if (ended_ || !readSome()) {
                ended_ = true;
                return traits_type::eof();
            }
        }
        // Handed on from where it was read.
        setg(raw_.data() + rawBegin_, raw_.data() + rawBegin_, raw_.data() + rawEnd_);
        // Counted as taken at once, though the get area still points at them: raw_ is refilled
        // only by a later underflow, after they have been read.
        rawBegin_ = rawEnd_;
        return traits_type::to_int_type(*gptr());
    }
    textEnd_ = 0;
    while (textEnd_ == 0) {
        // One read may bring only half a unit or a lone lead, which makes no text yet, so the loop
        // reads on until there is some or the source ends.
        if (rawEnd_ - rawBegin_ < 2 && !ended_) ended_ = !readSome();
        decodeUtf16(ended_);
        if (textEnd_ == 0 && ended_) return traits_type::eof();
    }
    setg(text_.data(), text_.data(), text_.data() + textEnd_);
    return traits_type::to_int_type(*gptr());
}

}  // namespace player
