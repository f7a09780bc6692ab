// Cutting a compressed file back to its whole frames or pages. Only bytes
// that already exist are rewritten and the file only shrinks, so this works
// on a file system that is full.
#include "cut_back.h"

#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstring>

namespace player {

namespace {

bool readAt(int fd, uint64_t offset, unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = pread(fd, bytes, count, static_cast<off_t>(offset));
        if (n <= 0) return false;
        bytes += n;
        offset += static_cast<uint64_t>(n);
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

void writeAt(int fd, uint64_t offset, const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = pwrite(fd, bytes, count, static_cast<off_t>(offset));
        if (n <= 0) return;
        bytes += n;
        offset += static_cast<uint64_t>(n);
        count -= static_cast<std::size_t>(n);
    }
}

void cutAt(int fd, uint64_t size, uint64_t end) {
    if (end < size) (void)ftruncate(fd, static_cast<off_t>(end));
}

// --- FLAC ---

// The CRC-16 that ends every FLAC frame: polynomial x^16 + x^15 + x^2 + 1,
// over the whole frame before it.
uint16_t flacCrc16(const unsigned char* bytes, std::size_t count) {
    uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc = static_cast<uint16_t>(crc ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000u) != 0 ? (crc << 1) ^ 0x8005u : crc << 1);
    }
    return crc;
}

// The samples per channel of the whole frame `frame`, or 0 when it is not
// one: its header's sync code and block size, and its closing CRC.
uint32_t flacFrameSamples(const std::vector<unsigned char>& frame) {
    const std::size_t n = frame.size();
    if (n < 8 || frame[0] != 0xFF || (frame[1] & 0xFE) != 0xF8) return 0;
    if (flacCrc16(frame.data(), n - 2) != ((frame[n - 2] << 8) | frame[n - 1])) return 0;
    const unsigned code = frame[2] >> 4;
    if (code == 1) return 192;
    if (code >= 2 && code <= 5) return 576u << (code - 2);
    if (code >= 8) return 256u << (code - 8);
    if (code != 6 && code != 7) return 0;
    // The frame number (UTF-8 coded) comes first, then the block size less one.
    std::size_t numberLength = 1;
    for (unsigned lead = frame[4]; (lead & 0x80u) != 0 && numberLength < 8; lead <<= 1) ++numberLength;
    if (numberLength > 1) --numberLength;
    const std::size_t at = 4 + numberLength;
    if (at + 2 >= n) return 0;
    return code == 6 ? frame[at] + 1u : ((frame[at] << 8) | frame[at + 1]) + 1u;
}

}  // namespace

void cutFlacBack(int fd, uint64_t size, const std::vector<uint64_t>& writeEnds) {
    std::array<unsigned char, 4> head{};
    if (!readAt(fd, 0, head.data(), head.size()) || std::memcmp(head.data(), "fLaC", 4) != 0) return;
    // The metadata blocks, STREAMINFO first: each header gives the block's
    // length and whether it is the last.
    uint64_t at = 4;
    uint64_t lastHeader = 0;  // of the last whole block so far; 0: none
    for (bool last = false; !last;) {
        uint64_t end = size + 1;
        if (readAt(fd, at, head.data(), head.size()))
            end = at + 4 + ((uint64_t{head[1]} << 16) | (head[2] << 8) | head[3]);
        if (end > size) {
            // The blocks that landed become the whole of the metadata.
            cutAt(fd, size, at);
            if (lastHeader == 0 || !readAt(fd, lastHeader, head.data(), 1)) return;
            head[0] |= 0x80;
            return writeAt(fd, lastHeader, head.data(), 1);
        }
        last = (head[0] & 0x80) != 0;
        lastHeader = at;
        at = end;
    }
    uint64_t samples = 0;
    std::vector<unsigned char> frame;
    for (const uint64_t end : writeEnds) {
        if (end <= at) continue;
        if (end > size) break;
        frame.resize(static_cast<std::size_t>(end - at));
        if (!readAt(fd, at, frame.data(), frame.size())) break;
        const uint32_t n = flacFrameSamples(frame);
        if (n == 0) break;
        samples += n;
        at = end;
    }
    cutAt(fd, size, at);

    std::array<unsigned char, 34> info{};
    constexpr uint64_t infoAt = 8;
    if (!readAt(fd, infoAt, info.data(), info.size())) return;
    // 36 bits of samples from the low half of byte 13; the MD5 after.
    uint64_t claimed = info[13] & 0x0Fu;
    for (int i = 14; i < 18; ++i) claimed = (claimed << 8) | info[static_cast<std::size_t>(i)];
    if (claimed == samples) return;
    info[13] = static_cast<unsigned char>((info[13] & 0xF0u) | ((samples >> 32) & 0x0Fu));
    for (int i = 0; i < 4; ++i) info[static_cast<std::size_t>(17 - i)] = static_cast<unsigned char>(samples >> (8 * i));
    std::memset(info.data() + 18, 0, 16);
    writeAt(fd, infoAt, info.data(), info.size());
}

// --- Ogg ---

namespace {

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, most significant
// bit first, over the page with its checksum field zero.
uint32_t oggCrc(const std::vector<unsigned char>& page) {
    uint32_t crc = 0;
    for (const unsigned char byte : page) {
        crc ^= uint32_t{byte} << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

}  // namespace

void cutOggBack(int fd, uint64_t size) {
    constexpr std::size_t headerSize = 27;
    uint64_t at = 0;
    uint64_t lastPage = 0;
    bool anyPage = false;
    for (;;) {
        std::array<unsigned char, headerSize + 255> head{};
        if (at + headerSize > size || !readAt(fd, at, head.data(), headerSize)) break;
        if (std::memcmp(head.data(), "OggS", 4) != 0) break;
        const std::size_t segments = head[26];
        if (at + headerSize + segments > size || !readAt(fd, at + headerSize, head.data() + headerSize, segments))
            break;
        uint64_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += head[headerSize + i];
        const uint64_t end = at + headerSize + segments + body;
        if (end > size) break;
        lastPage = at;
        anyPage = true;
        at = end;
    }
    cutAt(fd, size, at);
    if (!anyPage) return;

    // The last page that stays ends the stream, as decoders expect of it.
    std::vector<unsigned char> page(static_cast<std::size_t>(at - lastPage));
    if (page.size() < headerSize || !readAt(fd, lastPage, page.data(), page.size()) || (page[5] & 0x04) != 0)
        return;
    page[5] |= 0x04;
    std::memset(page.data() + 22, 0, 4);
    const uint32_t crc = oggCrc(page);
    for (int i = 0; i < 4; ++i) page[static_cast<std::size_t>(22 + i)] = static_cast<unsigned char>(crc >> (8 * i));
    writeAt(fd, lastPage, page.data(), page.size());
}

// --- MP3 ---

namespace {

// The length in bytes of the MPEG Layer III frame whose header is `h`, or 0
// when `h` is no such header.
uint64_t mp3FrameLength(const std::array<unsigned char, 4>& h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const unsigned version = (h[1] >> 3) & 3u;  // 0: 2.5, 2: 2, 3: 1
    const unsigned layer = (h[1] >> 1) & 3u;    // 1: Layer III
    const unsigned bitrateIndex = h[2] >> 4;
    const unsigned rateIndex = (h[2] >> 2) & 3u;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    static constexpr unsigned mpeg1Kbits[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr unsigned mpeg2Kbits[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr unsigned mpeg1Rates[] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const uint64_t bitrate = 1000u * (mpeg1 ? mpeg1Kbits : mpeg2Kbits)[bitrateIndex];
    const uint64_t rate = mpeg1Rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    return (mpeg1 ? 144 : 72) * bitrate / rate + ((h[2] >> 1) & 1u);
}

}  // namespace

void cutMp3Back(int fd, uint64_t size) {
    uint64_t at = 0;
    std::array<unsigned char, 10> tag{};
    if (readAt(fd, 0, tag.data(), tag.size()) && std::memcmp(tag.data(), "ID3", 3) == 0) {
        // Its size in four 7-bit bytes, then a footer of 10 bytes if flagged.
        uint64_t length = 0;
        for (int i = 6; i < 10; ++i) length = (length << 7) | (tag[static_cast<std::size_t>(i)] & 0x7Fu);
        at = 10 + length + ((tag[5] & 0x10) != 0 ? 10 : 0);
        if (at > size) return cutAt(fd, size, 0);
    }
    for (;;) {
        std::array<unsigned char, 4> header{};
        if (at + header.size() > size || !readAt(fd, at, header.data(), header.size())) break;
        const uint64_t length = mp3FrameLength(header);
        if (length == 0 || at + length > size) break;
        at += length;
    }
    cutAt(fd, size, at);
}

}  // namespace player
