// Encoding onto a stdio stream through libsndfile: the encoders' settings,
// the stream's calls that see every failed write, and the cutting back of a
// file that a failed write left short.
#include "encoded_stream.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "cut_back.h"
#include "player_error.h"
#include "resampler.h"
#include "sample_frame.h"
#include "session_time.h"

namespace player {

namespace {

void setNumber(SNDFILE* file, int command, double value) { sf_command(file, command, &value, sizeof value); }
void setWhole(SNDFILE* file, int command, int value) { sf_command(file, command, &value, sizeof value); }

// How each format is encoded. The settings keep both ears' tones, and so the
// beat between them, intact at a small size: tone sessions are far easier to
// code than music, and none of these codes one ear from the other.
struct Encoding {
    OutputFormat format;
    const char* name;  // as messages name it
    int sfFormat;
    int rate;           // frames per second in the file
    bool floatSamples;  // fed floating point instead of 16-bit samples
    void (*tune)(SNDFILE*);
};

constexpr Encoding encodings[] = {
    // Level 5 of 8: the stronger levels take twice the time for half a
    // percent less.
    {OutputFormat::flac, "FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, framesPerSecond, false,
     [](SNDFILE* f) { setNumber(f, SFC_SET_COMPRESSION_LEVEL, 5.0 / 8.0); }},
    // Quality 5 of 10, variable bit rate.
    {OutputFormat::vorbis, "Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, framesPerSecond, true,
     [](SNDFILE* f) { setNumber(f, SFC_SET_VBR_ENCODING_QUALITY, 0.5); }},
    // Opus runs at 48000 frames per second only. Variable bit rate around
    // 100 kbit/s: the level runs from the largest rate, 0, to the smallest, 1.
    {OutputFormat::opus, "Opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, true,
     [](SNDFILE* f) { setNumber(f, SFC_SET_COMPRESSION_LEVEL, 0.82); }},
    // Variable bit rate at a high quality (0 is the best, 1 the least).
    {OutputFormat::mp3, "MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, framesPerSecond, true,
     [](SNDFILE* f) {
         setWhole(f, SFC_SET_BITRATE_MODE, SF_BITRATE_MODE_VARIABLE);
         setNumber(f, SFC_SET_COMPRESSION_LEVEL, 0.3);
     }},
};

const Encoding& encodingOf(OutputFormat format) {
    for (const Encoding& e : encodings)
        if (e.format == format) return e;
    return encodings[0];  // WAV never comes here
}

SF_INFO infoOf(const Encoding& e) {
    SF_INFO info{};
    info.samplerate = e.rate;
    info.channels = channels;
    info.format = e.sfFormat;
    return info;
}

// The stream's calls for libsndfile. Some of libsndfile's encoders do not
// pass a failure on (its 1.2.0 MP3 writer reports every write as done), so
// the first failed write or seek is remembered here, with its reason; from
// then on the stream takes no more bytes, so that what it holds is the
// encoding's start with no hole in it.
using Stream = EncodedFile::Stream;

Stream& streamOf(void* user) { return *static_cast<Stream*>(user); }

sf_count_t streamTell(void* user) { return ftello(streamOf(user).file); }

sf_count_t streamSeek(sf_count_t offset, int whence, void* user) {
    Stream& s = streamOf(user);
    // A seek first writes out what the stream holds.
    if (!s.failed && fseeko(s.file, offset, whence) != 0) s.fail();
    const off_t at = ftello(s.file);
    if (at >= 0) s.at = static_cast<uint64_t>(at);
    return at;
}

sf_count_t streamLength(void* user) {
    Stream& s = streamOf(user);
    const off_t at = ftello(s.file);
    if (s.failed) return at;
    if (fseeko(s.file, 0, SEEK_END) != 0) s.fail();
    const off_t length = ftello(s.file);
    if (fseeko(s.file, at, SEEK_SET) != 0) s.fail();
    return length;
}

sf_count_t streamRead(void* ptr, sf_count_t count, void* user) {
    return static_cast<sf_count_t>(std::fread(ptr, 1, static_cast<std::size_t>(count), streamOf(user).file));
}

sf_count_t streamWrite(const void* ptr, sf_count_t count, void* user) {
    Stream& s = streamOf(user);
    if (s.failed) return 0;
    const std::size_t written = std::fwrite(ptr, 1, static_cast<std::size_t>(count), s.file);
    if (written != static_cast<std::size_t>(count)) {
        s.fail();
        return static_cast<sf_count_t>(written);
    }
    s.at += static_cast<uint64_t>(count);
    if (s.keepsWriteEnds && (s.writeEnds.empty() || s.at > s.writeEnds.back())) s.writeEnds.push_back(s.at);
    return static_cast<sf_count_t>(written);
}

SF_VIRTUAL_IO streamCalls{streamLength, streamSeek, streamRead, streamWrite, streamTell};

}  // namespace

const char* encodingName(OutputFormat format) { return encodingOf(format).name; }

bool encodingAvailable(OutputFormat format) {
    SF_INFO info = infoOf(encodingOf(format));
    return sf_format_check(&info) != 0;
}

void EncodedFile::Stream::fail() {
    if (!failed) reason = errno;
    failed = true;
}

EncodedFile::EncodedFile(std::FILE* file, const char* name, OutputFormat format, int32_t pieceFrames, MendGuard guard)
    : format_(format), floatSamples_(encodingOf(format).floatSamples), guard_(std::move(guard)) {
    const Encoding& encoding = encodingOf(format);
    if (floatSamples_) floats_.resize(channels * static_cast<std::size_t>(pieceFrames));
    stream_.file = file;
    stream_.keepsWriteEnds = format == OutputFormat::flac;
    // Large writes: the encoders hand out a few kilobytes at a time.
    std::setvbuf(stream_.file, buffer_.get(), _IOFBF, bufferSize);
    SF_INFO info = infoOf(encoding);
    sound_ = sf_open_virtual(&streamCalls, SFM_WRITE, &info, &stream_);
    if (sound_ == nullptr) error("Can't encode %s: %s", name, sf_strerror(nullptr));
    encoding.tune(sound_);
    if (encoding.rate != framesPerSecond) resampler_ = std::make_unique<Resampler>(framesPerSecond, encoding.rate);
}

// The stream's buffer goes with this object: the stream must not outlive it.
EncodedFile::~EncodedFile() {
    if (stream_.file != nullptr) std::fclose(stream_.file);
}

bool EncodedFile::encode(const int16_t* samples, int32_t frames) {
    if (resampler_)
        return resampler_->process(samples, frames, [this](const float* s, int32_t n) { return writeFloats(s, n); });
    if (!floatSamples_) return sf_writef_short(sound_, samples, frames) == frames && !stream_.failed;
    // The lossy encoders work in floating point anyway, and libsndfile
    // 1.2.0's MP3 writer mangles 16-bit input (a tone written so decodes
    // as noise near full scale); floats reach every encoder intact.
    for (std::size_t i = 0; i < channels * static_cast<std::size_t>(frames); ++i)
        floats_[i] = static_cast<float>(samples[i]) / 32768.0f;
    return writeFloats(floats_.data(), frames);
}

EncodedOutcome EncodedFile::close(bool writingFailed) {
    bool encoded = !writingFailed;
    if (resampler_ && encoded)
        encoded = resampler_->flush([this](const float* s, int32_t n) { return writeFloats(s, n); });
    encoded = sf_close(sound_) == 0 && encoded;
    // Flushed on its own first: some C runtimes' fclose reports success
    // even when its own final flush failed.
    if (std::fflush(stream_.file) != 0) stream_.fail();
    if (stream_.failed || !encoded) cutBack();
    std::FILE* file = stream_.file;
    stream_.file = nullptr;
    const bool closed = std::fclose(file) == 0;
    const int closeReason = errno;
    if (stream_.failed) return {EncodedOutcome::writeFailed, stream_.reason};
    if (writingFailed) return {EncodedOutcome::writeFailed, 0};
    if (!closed) return {EncodedOutcome::closeFailed, closeReason};
    if (!encoded) return {EncodedOutcome::closeFailed, 0};
    return {};
}

bool EncodedFile::writeFloats(const float* samples, int32_t frames) {
    return sf_writef_float(sound_, samples, frames) == frames && !stream_.failed;
}

// What reached the file is the stream's start, with no hole: the stream took
// no byte after its first failure. A stream that is no file of the system's
// (the studio's) is mended by its owner.
void EncodedFile::cutBack() {
    const int fd = fileno(stream_.file);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
    const auto size = static_cast<uint64_t>(status.st_size);
    guard_([&] {
        switch (format_) {
            case OutputFormat::flac: cutFlacBack(fd, size, stream_.writeEnds); break;
            case OutputFormat::vorbis:
            case OutputFormat::opus: cutOggBack(fd, size); break;
            case OutputFormat::mp3: cutMp3Back(fd, size); break;
            case OutputFormat::wav: break;
        }
    });
}

}  // namespace player
