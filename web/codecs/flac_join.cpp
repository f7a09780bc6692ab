// The pieces of a FLAC file encoded apart and joined: see flac_join.h.
// Each piece is encoded by the player's own writer onto a file in memory;
// its frames are found where the encoder's writes ended, and renumbered
// with libFLAC's own checksums. The joiner signs the samples with libFLAC's
// own MD5, in the file's order.
#include "flac_join.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "codec_module.h"
#include "encoded_stream.h"
#include "output_format.h"

// libFLAC's checksums and signature, from its static library: the very code
// its encoder makes a file's with. The signature's state is laid out as
// libFLAC 1.4.2 (the version the codec libraries are built from) lays it.
extern "C" {
typedef struct {
    uint32_t in[16];
    uint32_t buf[4];
    uint32_t bytes[2];
    void* internal_buf;
    size_t capacity;
} FLAC__MD5Context;
void FLAC__MD5Init(FLAC__MD5Context* context);
void FLAC__MD5Final(unsigned char digest[16], FLAC__MD5Context* context);
int FLAC__MD5Accumulate(FLAC__MD5Context* context, const int32_t* const signal[], uint32_t channels, uint32_t samples,
                        uint32_t bytesPerSample);
uint8_t FLAC__crc8(const unsigned char* data, uint32_t length);
uint16_t FLAC__crc16(const unsigned char* data, uint32_t length);
}

namespace {

// A file in memory under the encoder: written where it is at, read back by
// nobody.
struct MemoryFile {
    std::vector<unsigned char> bytes;
    std::size_t at = 0;
};

ssize_t memoryWrite(void* cookie, const char* data, std::size_t size) {
    MemoryFile& f = *static_cast<MemoryFile*>(cookie);
    if (f.bytes.size() < f.at + size) f.bytes.resize(f.at + size);
    std::memcpy(f.bytes.data() + f.at, data, size);
    f.at += size;
    return static_cast<ssize_t>(size);
}

ssize_t memoryRead(void*, char*, std::size_t) { return 0; }

int memorySeek(void* cookie, off_t* offset, int whence) {
    MemoryFile& f = *static_cast<MemoryFile*>(cookie);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(f.at) : static_cast<int64_t>(f.bytes.size());
    const int64_t to = base + *offset;
    if (to < 0) return -1;
    f.at = static_cast<std::size_t>(to);
    *offset = static_cast<off_t>(to);
    return 0;
}

constexpr std::size_t streamInfoAt = 8;  // after "fLaC" and the block's own header
constexpr std::size_t streamInfoBytes = 34;

uint32_t bigEndian(const unsigned char* at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
    return value;
}

void putBigEndian(unsigned char* at, int bytes, uint64_t value) {
    for (int i = bytes - 1; i >= 0; --i, value >>= 8) at[i] = static_cast<unsigned char>(value & 0xff);
}

// The length of "fLaC" and the metadata blocks: where the first frame
// starts. 0 when the bytes are no FLAC file's start.
std::size_t headLength(const std::vector<unsigned char>& file) {
    if (file.size() < streamInfoAt + streamInfoBytes || std::memcmp(file.data(), "fLaC", 4) != 0) return 0;
    std::size_t at = 4;
    for (;;) {
        if (at + 4 > file.size()) return 0;
        const bool last = (file[at] & 0x80) != 0;
        at += 4 + bigEndian(&file[at + 1], 3);
        if (at > file.size()) return 0;
        if (last) return at;
    }
}

// A frame's number as a FLAC frame header codes it: in the manner of UTF-8,
// one to six bytes for a number below 2^31.
std::size_t putFrameNumber(unsigned char* out, uint32_t number) {
    if (number < 0x80) {
        out[0] = static_cast<unsigned char>(number);
        return 1;
    }
    std::size_t length = 2;
    while (length < 6 && number >= (uint32_t{1} << (5 * length + 1))) ++length;
    for (std::size_t i = length - 1; i > 0; --i, number >>= 6) out[i] = static_cast<unsigned char>(0x80 | (number & 0x3f));
    out[0] = static_cast<unsigned char>((0xff00u >> length) | number);
    return length;
}

// The length of the coded number that starts with `first`; 0 when none does.
std::size_t frameNumberLength(unsigned char first) {
    if ((first & 0x80) == 0) return 1;
    for (std::size_t length = 2; length <= 7; ++length)
        if ((first & (0xff00u >> (length + 1))) == ((0xff00u >> length) & 0xff)) return length;
    return 0;
}

// The bytes of a frame header after its number: a block size or a rate
// that its codes say follow it.
std::size_t headerTailLength(const unsigned char* header) {
    const unsigned blockCode = header[2] >> 4, rateCode = header[2] & 0x0f;
    return (blockCode == 6 ? 1 : blockCode == 7 ? 2 : 0) + (rateCode == 12 ? 1 : rateCode == 13 || rateCode == 14 ? 2 : 0);
}

struct Piece {
    std::unique_ptr<MemoryFile> file;
    std::unique_ptr<player::EncodedFile> encoder;
    std::vector<uint64_t> writeEnds;
    std::vector<int16_t> frames = std::vector<int16_t>(2 * static_cast<std::size_t>(CODEC_MOST_FRAMES));
    std::vector<unsigned char> head;
    std::vector<unsigned char> body;
    uint32_t smallest = 0;
    uint32_t largest = 0;
    std::string message;
};

Piece& thePiece() {
    static Piece* one = new Piece;
    return *one;
}

// Copies the piece's frames after its head into `piece.body`, numbered from
// `firstNumber`; false with the message when a frame is not as the encoder
// writes one.
bool renumber(Piece& piece, std::size_t headEnd, uint32_t firstNumber) {
    const std::vector<unsigned char>& file = piece.file->bytes;
    piece.body.clear();
    piece.body.reserve(file.size() - headEnd + 64);
    piece.smallest = 0;
    piece.largest = 0;
    uint32_t number = firstNumber;
    std::size_t start = headEnd;
    for (const uint64_t end : piece.writeEnds) {
        if (end <= headEnd) continue;
        const unsigned char* frame = file.data() + start;
        const std::size_t length = static_cast<std::size_t>(end) - start;
        // The sync code of a frame of blocks of one size, and its number.
        if (length < 8 || frame[0] != 0xff || frame[1] != 0xf8) {
            piece.message = "The FLAC encoder wrote a frame of another kind";
            return false;
        }
        const std::size_t numberLength = frameNumberLength(frame[4]);
        const std::size_t oldHeader = 4 + numberLength + headerTailLength(frame) + 1;
        if (numberLength == 0 || oldHeader + 2 > length) {
            piece.message = "The FLAC encoder wrote a frame of another kind";
            return false;
        }
        const std::size_t at = piece.body.size();
        unsigned char header[16];
        std::memcpy(header, frame, 4);
        std::size_t headerLength = 4 + putFrameNumber(header + 4, number);
        const std::size_t tail = headerTailLength(frame);
        std::memcpy(header + headerLength, frame + 4 + numberLength, tail);
        headerLength += tail;
        header[headerLength] = FLAC__crc8(header, static_cast<uint32_t>(headerLength));
        ++headerLength;
        piece.body.insert(piece.body.end(), header, header + headerLength);
        piece.body.insert(piece.body.end(), frame + oldHeader, frame + length - 2);
        const uint16_t check = FLAC__crc16(piece.body.data() + at, static_cast<uint32_t>(piece.body.size() - at));
        piece.body.push_back(static_cast<unsigned char>(check >> 8));
        piece.body.push_back(static_cast<unsigned char>(check & 0xff));
        const auto size = static_cast<uint32_t>(piece.body.size() - at);
        piece.smallest = piece.smallest == 0 ? size : std::min(piece.smallest, size);
        piece.largest = std::max(piece.largest, size);
        ++number;
        start = static_cast<std::size_t>(end);
    }
    if (start != file.size()) {
        piece.message = "The FLAC encoder's file ends in no frame";
        return false;
    }
    return true;
}

struct Joiner {
    FLAC__MD5Context signature{};
    bool signing = false;
    std::vector<int16_t> frames = std::vector<int16_t>(2 * static_cast<std::size_t>(CODEC_MOST_FRAMES));
    std::vector<int32_t> left = std::vector<int32_t>(CODEC_MOST_FRAMES);
    std::vector<int32_t> right = std::vector<int32_t>(CODEC_MOST_FRAMES);
};

Joiner& theJoiner() {
    static Joiner* one = new Joiner;
    return *one;
}

void endSignature(Joiner& joiner, unsigned char digest[16]) {
    FLAC__MD5Final(digest, &joiner.signature);
    joiner.signing = false;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int32_t flac_piece_start(const char* name) {
    Piece& piece = thePiece();
    piece.encoder.reset();
    piece.message.clear();
    piece.head.clear();
    piece.body.clear();
    piece.file = std::make_unique<MemoryFile>();
    FILE* file = fopencookie(piece.file.get(), "w+", cookie_io_functions_t{memoryRead, memoryWrite, memorySeek, nullptr});
    if (file == nullptr) {
        piece.message = "Out of memory";
        return 0;
    }
    try {
        piece.encoder = std::make_unique<player::EncodedFile>(file, name, player::OutputFormat::flac, CODEC_MOST_FRAMES);
    } catch (const std::exception& refusal) {
        piece.message = refusal.what();
        return 0;
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE int16_t* flac_piece_frames() { return thePiece().frames.data(); }

EMSCRIPTEN_KEEPALIVE int32_t flac_piece_encode(int32_t frames) {
    Piece& piece = thePiece();
    if (!piece.encoder || frames < 0 || frames > CODEC_MOST_FRAMES) return 0;
    try {
        if (piece.encoder->encode(piece.frames.data(), frames)) return 1;
        piece.message = "The FLAC encoder failed";
    } catch (const std::exception& failure) {
        piece.message = failure.what();
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE int32_t flac_piece_finish(double first) {
    Piece& piece = thePiece();
    if (!piece.encoder) return 0;
    player::EncodedOutcome outcome;
    try {
        outcome = piece.encoder->close(false);
        piece.writeEnds = piece.encoder->writeEnds();
    } catch (const std::exception& failure) {
        piece.message = failure.what();
        outcome.end = player::EncodedOutcome::closeFailed;
    }
    piece.encoder.reset();
    if (outcome.end != player::EncodedOutcome::written) {
        if (piece.message.empty()) piece.message = "The FLAC encoder failed at the piece's end";
        return 0;
    }
    const std::vector<unsigned char>& file = piece.file->bytes;
    const std::size_t headEnd = headLength(file);
    const uint32_t blockSize = headEnd == 0 ? 0 : bigEndian(&file[streamInfoAt], 2);
    if (headEnd == 0 || blockSize == 0 || blockSize != bigEndian(&file[streamInfoAt + 2], 2) ||
        first < 0 || first != static_cast<double>(static_cast<uint64_t>(first / blockSize) * blockSize) ||
        first / blockSize >= 2147483648.0) {
        piece.message = "A FLAC piece must start at a frame of the encoder's";
        return 0;
    }
    piece.head.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(headEnd));
    const bool renumbered = renumber(piece, headEnd, static_cast<uint32_t>(first / blockSize));
    piece.file.reset();
    return renumbered ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const unsigned char* flac_piece_head() { return thePiece().head.data(); }
EMSCRIPTEN_KEEPALIVE int32_t flac_piece_head_size() { return static_cast<int32_t>(thePiece().head.size()); }
EMSCRIPTEN_KEEPALIVE const unsigned char* flac_piece_body() { return thePiece().body.data(); }
EMSCRIPTEN_KEEPALIVE int32_t flac_piece_body_size() { return static_cast<int32_t>(thePiece().body.size()); }
EMSCRIPTEN_KEEPALIVE int32_t flac_piece_smallest_frame() { return static_cast<int32_t>(thePiece().smallest); }
EMSCRIPTEN_KEEPALIVE int32_t flac_piece_largest_frame() { return static_cast<int32_t>(thePiece().largest); }
EMSCRIPTEN_KEEPALIVE const char* flac_piece_message() { return thePiece().message.c_str(); }

EMSCRIPTEN_KEEPALIVE void flac_join_start() {
    Joiner& joiner = theJoiner();
    if (joiner.signing) {
        unsigned char unused[16];
        endSignature(joiner, unused);
    }
    FLAC__MD5Init(&joiner.signature);
    joiner.signing = true;
}

EMSCRIPTEN_KEEPALIVE int16_t* flac_join_frames() { return theJoiner().frames.data(); }

EMSCRIPTEN_KEEPALIVE void flac_join_add(int32_t frames) {
    Joiner& joiner = theJoiner();
    if (!joiner.signing || frames <= 0 || frames > CODEC_MOST_FRAMES) return;
    for (int32_t i = 0; i < frames; ++i) {
        joiner.left[static_cast<std::size_t>(i)] = joiner.frames[2 * static_cast<std::size_t>(i)];
        joiner.right[static_cast<std::size_t>(i)] = joiner.frames[2 * static_cast<std::size_t>(i) + 1];
    }
    const int32_t* const signal[] = {joiner.left.data(), joiner.right.data()};
    FLAC__MD5Accumulate(&joiner.signature, signal, 2, static_cast<uint32_t>(frames), 2);
}

EMSCRIPTEN_KEEPALIVE int32_t flac_join_head(unsigned char* head, int32_t size, double frames, int32_t smallest, int32_t largest) {
    Joiner& joiner = theJoiner();
    if (!joiner.signing || size < static_cast<int32_t>(streamInfoAt + streamInfoBytes) || std::memcmp(head, "fLaC", 4) != 0 ||
        (head[4] & 0x7f) != 0 || bigEndian(head + 5, 3) != streamInfoBytes || frames < 0 || frames >= 68719476736.0)
        return 0;
    unsigned char* info = head + streamInfoAt;
    putBigEndian(info + 4, 3, static_cast<uint32_t>(smallest));
    putBigEndian(info + 7, 3, static_cast<uint32_t>(largest));
    // 36 bits of frames: the low 4 bits of byte 13, then bytes 14 to 17.
    const auto total = static_cast<uint64_t>(frames);
    info[13] = static_cast<unsigned char>((info[13] & 0xf0) | ((total >> 32) & 0x0f));
    putBigEndian(info + 14, 4, total & 0xffffffffu);
    endSignature(joiner, info + 18);
    return 1;
}

}  // extern "C"
