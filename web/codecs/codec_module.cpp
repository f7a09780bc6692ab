// The studio's codec module: the player's own encoded writer
// (encoded_stream.h) over a stream that keeps what the encoder writes, by
// position, until the page takes it. The page writes each piece where it
// belongs, in a file that grows as it is written or in memory, so the
// module holds no more of a file than the encoder wrote since the last call.
#include "codec_module.h"

#include <emscripten/emscripten.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "encoded_stream.h"
#include "output_format.h"
#include "player_error.h"

namespace player {

// The module's reporter: a message of the player's ends the call that
// caused it, and the page shows it.
[[noreturn]] void error(const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    throw std::runtime_error(text);
}

}  // namespace player

namespace {

// One write of the encoder's: its place in the file and where its bytes
// are in `bytes`.
struct Write {
    double position;  // a double for the page: files beyond 4 GiB
    uint32_t offset;
    uint32_t length;
};

// The stream under the encoder: every write kept, a write that continues
// the last one joined to it, until the page takes them.
struct KeptStream {
    uint64_t at = 0;
    uint64_t length = 0;
    std::vector<Write> writes;
    std::vector<unsigned char> bytes;

    void write(const char* data, std::size_t size) {
        if (!writes.empty() && static_cast<uint64_t>(writes.back().position) + writes.back().length == at)
            writes.back().length += static_cast<uint32_t>(size);
        else
            writes.push_back({static_cast<double>(at), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(size)});
        bytes.insert(bytes.end(), data, data + size);
        at += size;
        if (at > length) length = at;
    }
};

ssize_t keptWrite(void* cookie, const char* data, std::size_t size) {
    static_cast<KeptStream*>(cookie)->write(data, size);
    return static_cast<ssize_t>(size);
}

// Nothing is read back: the encoders only write, and seek back to mend
// their headers.
ssize_t keptRead(void*, char*, std::size_t) { return 0; }

int keptSeek(void* cookie, off_t* offset, int whence) {
    KeptStream& s = *static_cast<KeptStream*>(cookie);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(s.at) : static_cast<int64_t>(s.length);
    const int64_t to = base + *offset;
    if (to < 0) return -1;
    s.at = static_cast<uint64_t>(to);
    *offset = static_cast<off_t>(to);
    return 0;
}

struct Codec {
    std::unique_ptr<KeptStream> stream;
    std::unique_ptr<player::EncodedFile> file;
    std::vector<int16_t> frames = std::vector<int16_t>(2 * static_cast<std::size_t>(CODEC_MOST_FRAMES));
    std::string message;
};

Codec& theCodec() {
    static Codec* one = new Codec;
    return *one;
}

bool formatOf(int32_t number, player::OutputFormat& format) {
    switch (number) {
        case CODEC_FLAC: format = player::OutputFormat::flac; return true;
        case CODEC_VORBIS: format = player::OutputFormat::vorbis; return true;
        case CODEC_OPUS: format = player::OutputFormat::opus; return true;
        case CODEC_MP3: format = player::OutputFormat::mp3; return true;
        default: return false;
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int32_t codec_start(int32_t number, const char* name) {
    Codec& codec = theCodec();
    codec.file.reset();
    codec.message.clear();
    player::OutputFormat format{};
    if (!formatOf(number, format)) {
        codec.message = "No such format";
        return 0;
    }
    if (!player::encodingAvailable(format)) {
        codec.message = std::string("Can't write ") + name + ": this studio's libsndfile has no " +
                        player::encodingName(format) + " encoder";
        return 0;
    }
    codec.stream = std::make_unique<KeptStream>();
    FILE* file = fopencookie(codec.stream.get(), "w+", cookie_io_functions_t{keptRead, keptWrite, keptSeek, nullptr});
    if (file == nullptr) {
        codec.message = "Out of memory";
        return 0;
    }
    try {
        codec.file = std::make_unique<player::EncodedFile>(file, name, format, CODEC_MOST_FRAMES);
    } catch (const std::exception& refusal) {
        codec.message = refusal.what();
        return 0;
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE int16_t* codec_frames() { return theCodec().frames.data(); }

EMSCRIPTEN_KEEPALIVE int32_t codec_encode(int32_t frames) {
    Codec& codec = theCodec();
    if (!codec.file || frames < 0 || frames > CODEC_MOST_FRAMES) return 0;
    try {
        return codec.file->encode(codec.frames.data(), frames) ? 1 : 0;
    } catch (const std::exception& failure) {
        codec.message = failure.what();
        return 0;
    }
}

EMSCRIPTEN_KEEPALIVE int32_t codec_finish() {
    Codec& codec = theCodec();
    if (!codec.file) return 0;
    player::EncodedOutcome outcome;
    try {
        outcome = codec.file->close(false);
    } catch (const std::exception& failure) {
        codec.message = failure.what();
        outcome.end = player::EncodedOutcome::closeFailed;
    }
    codec.file.reset();
    return outcome.end == player::EncodedOutcome::written ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int32_t codec_write_count() {
    Codec& codec = theCodec();
    return codec.stream ? static_cast<int32_t>(codec.stream->writes.size()) : 0;
}

EMSCRIPTEN_KEEPALIVE const void* codec_writes() { return theCodec().stream->writes.data(); }

EMSCRIPTEN_KEEPALIVE const unsigned char* codec_write_bytes() { return theCodec().stream->bytes.data(); }

EMSCRIPTEN_KEEPALIVE void codec_writes_taken() {
    KeptStream& s = *theCodec().stream;
    s.writes.clear();
    s.bytes.clear();
}

EMSCRIPTEN_KEEPALIVE const char* codec_message() { return theCodec().message.c_str(); }

}  // extern "C"
