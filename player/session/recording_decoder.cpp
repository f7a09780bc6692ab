// Decoding a recording with libsndfile; another rate than the player's is
// converted with libsoxr at its high quality, block by block, so that only
// the decoded result is held whole. Every file is read as samples of full
// scale 1.0, whatever its sample type, and reduced to 16 bits here.
#include "recording_decoder.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "decoder_quiet.h"
#include "player_error.h"

namespace player {

namespace {

constexpr sf_count_t blockFrames = 16384;

struct SndfileCloser {
    void operator()(SNDFILE* file) const {
        quietly([file] { return sf_close(file); });
    }
};
using SoundFile = std::unique_ptr<SNDFILE, SndfileCloser>;

struct SoxrDeleter {
    void operator()(soxr* resampler) const { soxr_delete(resampler); }
};

// The samples taken so far, refused as soon as they pass the limit.
void append(DecodedRecording& out, const int16_t* samples, std::size_t frames, const std::string& shown,
            const std::string& line) {
    if (static_cast<int64_t>(out.frames) + static_cast<int64_t>(frames) > maxRecordingFrames)
        error("Recording %s is too long: at most %lld minutes can be played: %s", shown.c_str(),
              static_cast<long long>(maxRecordingFrames / 44100 / 60), line.c_str());
    out.samples.insert(out.samples.end(), samples, samples + frames * static_cast<std::size_t>(out.channels));
    out.frames += static_cast<int32_t>(frames);
}

// Decoded samples (full scale 1.0) to 16 bits. A sample that is a 16-bit
// value already, as every sample of a 16-bit file at the player's rate is,
// is taken as it is; any other (a deeper or a float file, a lossy one, a
// resampled one) gets triangular dither of one step before it is rounded,
// so that its low bits live on as a steady hiss below the 16th bit rather
// than as distortion of quiet sounds. Held to full scale, as decoded lossy
// audio of a loud master goes past it; what is not a number is silence.
class SampleReduction {
public:
    int16_t operator()(float value) {
        const double scaled = static_cast<double>(value) * 32768.0;
        if (std::isnan(scaled)) return 0;
        double rounded = scaled;
        if (rounded != std::floor(rounded)) rounded = std::floor(scaled + dither() + 0.5);
        return static_cast<int16_t>(std::clamp(rounded, -32768.0, 32767.0));
    }

private:
    // The difference of two uniform values in [0, 1): triangular in (-1, 1).
    // The same sequence for every decode, so that a file always plays alike.
    double dither() { return uniform() - uniform(); }
    double uniform() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 16777216.0;
    }
    uint32_t state_ = 0x2545F491u;
};

sf_count_t readFloats(SNDFILE* file, float* samples, sf_count_t frames) {
    return quietly([&] { return sf_readf_float(file, samples, frames); });
}

void readSame(SNDFILE* file, DecodedRecording& out, const std::string& shown, const std::string& line) {
    const auto width = static_cast<std::size_t>(out.channels);
    std::vector<float> block(static_cast<std::size_t>(blockFrames) * width);
    std::vector<int16_t> converted(block.size());
    SampleReduction reduce;
    for (;;) {
        const sf_count_t got = readFloats(file, block.data(), blockFrames);
        if (got <= 0) return;
        const auto frames = static_cast<std::size_t>(got);
        std::transform(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(frames * width), converted.begin(),
                       std::ref(reduce));
        append(out, converted.data(), frames, shown, line);
    }
}

void readResampled(SNDFILE* file, double fromRate, double toRate, DecodedRecording& out, const std::string& shown,
                   const std::string& line) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t failure = nullptr;
    const std::unique_ptr<soxr, SoxrDeleter> resampler(
        soxr_create(fromRate, toRate, static_cast<unsigned>(out.channels), &failure, &io, &quality, &runtime));
    if (resampler == nullptr || failure != nullptr) error("Out of memory");

    const auto width = static_cast<std::size_t>(out.channels);
    std::vector<float> in(static_cast<std::size_t>(blockFrames) * width);
    std::vector<float> made(static_cast<std::size_t>(blockFrames) * width);
    std::vector<int16_t> converted(made.size());
    SampleReduction reduce;
    bool ended = false;
    while (!ended) {
        sf_count_t got = readFloats(file, in.data(), blockFrames);
        if (got < 0) got = 0;
        ended = got == 0;
        // A null input tells the resampler that the input has ended.
        const float* next = ended ? nullptr : in.data();
        auto left = static_cast<std::size_t>(got);
        for (;;) {
            std::size_t used = 0;
            std::size_t produced = 0;
            if (soxr_process(resampler.get(), next, left, &used, made.data(), static_cast<std::size_t>(blockFrames),
                             &produced) != nullptr)
                error("Out of memory");
            std::transform(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(produced * width),
                           converted.begin(), std::ref(reduce));
            append(out, converted.data(), produced, shown, line);
            if (next != nullptr) {
                next += used * width;
                left -= used;
            }
            if (left == 0 && produced < static_cast<std::size_t>(blockFrames)) break;
        }
    }
}

// libsndfile's reason, without the full stop it may end in: the line
// follows it in the message.
std::string reason(SNDFILE* file) {
    std::string text = sf_strerror(file);
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text;
}

// Why libsndfile could not open a regular file that the player could: its
// reason where it is true, and the player's own where libsndfile's is not
// (it says of an .mp3 of random bytes that the file does not exist).
std::string openReason(int code) {
    switch (code) {
        case SF_ERR_SYSTEM:
        case SF_ERR_MALFORMED_FILE:
        case SF_ERR_UNSUPPORTED_ENCODING: {
            std::string text = sf_error_number(code);
            while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
            return text;
        }
        default:
            return "it is not a sound file of a known format";
    }
}

// What a name leads to that is no regular file, in a message's words; null
// for a regular file or a name that leads nowhere.
const char* notAFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code failed;
    const fs::file_status status = fs::status(path, failed);
    if (failed || !fs::exists(status) || fs::is_regular_file(status)) return nullptr;
    switch (status.type()) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a pipe";
        case fs::file_type::block:
        case fs::file_type::character:
            return "a device";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "no regular file";
    }
}

}  // namespace

bool recordingsBuiltIn() { return true; }

namespace {

// A file's bytes held in memory, read through libsndfile's virtual calls.
struct HeldBytes {
    const unsigned char* bytes;
    sf_count_t size;
    sf_count_t at = 0;
};

sf_count_t heldLength(void* data) { return static_cast<HeldBytes*>(data)->size; }

sf_count_t heldSeek(sf_count_t offset, int whence, void* data) {
    HeldBytes& held = *static_cast<HeldBytes*>(data);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? held.at : held.size;
    const sf_count_t to = base + offset;
    if (to < 0) return -1;
    held.at = to;
    return held.at;
}

sf_count_t heldRead(void* into, sf_count_t count, void* data) {
    HeldBytes& held = *static_cast<HeldBytes*>(data);
    const sf_count_t left = held.at < held.size ? held.size - held.at : 0;
    const sf_count_t taken = std::clamp<sf_count_t>(count, 0, left);
    if (taken > 0) std::memcpy(into, held.bytes + held.at, static_cast<std::size_t>(taken));
    held.at += taken;
    return taken;
}

// Nothing is written to a recording.
sf_count_t heldWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t heldTell(void* data) { return static_cast<HeldBytes*>(data)->at; }

// Decodes a file that libsndfile opened (null when it could not) into
// 16-bit frames at `toRate`.
DecodedRecording decodeOpened(SNDFILE* opened, const SF_INFO& info, const std::string& shown,
                              const std::string& line, double toRate) {
    const SoundFile file(opened);
    if (file == nullptr)
        error("Can't read recording %s: %s: %s", shown.c_str(), openReason(sf_error(nullptr)).c_str(), line.c_str());
    if (info.channels > 2)
        error("Can't play recording %s: it has %d channels, and only mono and stereo recordings are played: %s",
              shown.c_str(), info.channels, line.c_str());
    // Some decoders cannot tell the length beforehand, and say so with the
    // largest count; such a file is measured as it is decoded.
    const bool lengthKnown = info.frames > 0 && info.frames < SF_COUNT_MAX;
    if (lengthKnown &&
        static_cast<double>(info.frames) * toRate / info.samplerate > static_cast<double>(maxRecordingFrames))
        error("Recording %s is too long: at most %lld minutes can be played: %s", shown.c_str(),
              static_cast<long long>(maxRecordingFrames / 44100 / 60), line.c_str());

    DecodedRecording out;
    out.channels = info.channels;
    // Room for all of it at once, with a block to spare for the resampler's
    // rounding, so that the frames are never moved while they are decoded.
    if (lengthKnown)
        out.samples.reserve(static_cast<std::size_t>(
            (std::ceil(static_cast<double>(info.frames) * toRate / info.samplerate) + blockFrames) * info.channels));
    if (info.samplerate == static_cast<int>(toRate))
        readSame(file.get(), out, shown, line);
    else
        readResampled(file.get(), info.samplerate, toRate, out, shown, line);
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        error("Can't read recording %s: %s: %s", shown.c_str(), reason(file.get()).c_str(), line.c_str());
    if (out.frames == 0) error("Recording %s is empty: %s", shown.c_str(), line.c_str());
    return out;
}

}  // namespace

DecodedRecording decodeRecording(const std::string& path, const std::string& shown, const std::string& line,
                                 double toRate) {
    // A pipe or a device could keep the load waiting for ever, and a recording
    // is read whole before the session plays: only regular files are read.
    if (const char* what = notAFile(path))
        error("Can't open recording %s: it is %s, and only regular files are played: %s", shown.c_str(), what,
              line.c_str());
    // The system's reason for a file that cannot be opened at all, which
    // libsndfile would word its own way.
    if (std::FILE* probe = std::fopen(path.c_str(), "rb"))
        std::fclose(probe);
    else
        error("Can't open recording %s: %s: %s", shown.c_str(), std::strerror(errno), line.c_str());

    SF_INFO info{};
    SNDFILE* file = quietly([&] { return sf_open(path.c_str(), SFM_READ, &info); });
    return decodeOpened(file, info, shown, line, toRate);
}

DecodedRecording decodeRecordingBytes(const unsigned char* bytes, std::size_t size, const std::string& shown,
                                      const std::string& line, double toRate) {
    HeldBytes held{bytes, static_cast<sf_count_t>(size)};
    SF_VIRTUAL_IO calls{heldLength, heldSeek, heldRead, heldWrite, heldTell};
    SF_INFO info{};
    SNDFILE* file = quietly([&] { return sf_open_virtual(&calls, SFM_READ, &info, &held); });
    return decodeOpened(file, info, shown, line, toRate);
}

}  // namespace player
