// A context's recordings: checking what the caller gives, and the seam of
// each recording's loop: as it is where its end joins its start, else a
// crossfade of its end into its start that keeps its level.
#include "recordings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "alloc.h"
#include "char_class.h"
#include "context.h"
#include "sine_table.h"

namespace zoverar {

namespace {

// Lower-case ASCII, whatever the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ends_with_folded(std::string_view text, std::string_view ending) {
    if (text.size() <= ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) { return lower(a) == b; });
}

// The seam's crossfade: a tenth of a second, or a quarter of the recording
// if that is shorter, so that most of it still plays as it is.
uint32_t fade_length(uint32_t length, double rate) {
    const auto tenth = static_cast<uint32_t>(rate / 10);
    return std::min(length / 4, tenth);
}

// Whether the recording's last frame steps into its first no further, in
// every channel, than its own frames step within a hundredth of a second of
// either end: a loop made to loop (silent at both ends, or cut where its
// wave meets itself), or noise, whose every step is as large as the seam's.
// Such a recording loops at its own length as it is.
bool joins_itself(const recording& r, double rate) {
    const auto width = static_cast<std::size_t>(r.channels);
    const uint32_t reach = std::min(r.length - 1, std::max<uint32_t>(1, static_cast<uint32_t>(rate / 100)));
    const auto at = [&](uint32_t frame, std::size_t c) { return int32_t{r.frames[frame * width + c]}; };
    for (std::size_t c = 0; c < width; ++c) {
        int32_t largest = 0;
        for (uint32_t i = 0; i < reach; ++i) {
            largest = std::max(largest, std::abs(at(i + 1, c) - at(i, c)));
            largest = std::max(largest, std::abs(at(r.length - 1 - i, c) - at(r.length - 2 - i, c)));
        }
        if (std::abs(at(0, c) - at(r.length - 1, c)) > largest) return false;
    }
    return true;
}

// How alike the crossfade's two stretches of one channel are: their
// correlation, 0 for unrelated material (rain, surf) and anything below,
// up to 1 for the same wave at both ends.
double likeness(const recording& r, std::size_t c) {
    const auto width = static_cast<std::size_t>(r.channels);
    int64_t ends = 0, starts = 0, both = 0;
    for (uint32_t j = 0; j < r.fade; ++j) {
        const int64_t end = r.frames[(static_cast<std::size_t>(r.tail_start) + j) * width + c];
        const int64_t start = r.frames[static_cast<std::size_t>(j) * width + c];
        ends += end * end;
        starts += start * start;
        both += end * start;
    }
    if (ends == 0 || starts == 0 || both <= 0) return 0;
    return std::min(1.0, static_cast<double>(both) / std::sqrt(static_cast<double>(ends) * static_cast<double>(starts)));
}

// The recording's last `fade` frames moving into its first ones so that
// the seam keeps the recording's level: the start comes in along a quarter
// sine, and the end goes out so that the two add up to a steady power for
// their likeness r, w_end^2 + w_start^2 + 2 r w_end w_start = 1, which is an
// equal-power crossfade for unrelated material and an equal-amplitude one
// for the same wave. The last frame of the tail is the first one before
// frame `fade` exactly. The start's weight comes from the sine table and
// every operation is exactly rounded, so that every machine makes the same
// frames; the sum is held to the samples' range.
void crossfade(recording& r) {
    const auto width = static_cast<std::size_t>(r.channels);
    r.tail.resize(static_cast<std::size_t>(r.fade) * width);
    for (std::size_t c = 0; c < width; ++c) {
        const double like = likeness(r, c);
        for (uint32_t j = 0; j < r.fade; ++j) {
            const auto quarter = static_cast<uint32_t>((uint64_t{j} + 1) * (uint64_t{1} << 30) / r.fade);
            const double in = sine_sample(quarter, 1) / static_cast<double>(ST_PEAK);
            const double out = std::max(0.0, std::sqrt(1 - in * in * (1 - like * like)) - like * in);
            const double end = r.frames[(static_cast<std::size_t>(r.tail_start) + j) * width + c];
            const double start = r.frames[static_cast<std::size_t>(j) * width + c];
            const double value = std::round(end * out + start * in);
            r.tail[static_cast<std::size_t>(j) * width + c] = static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
        }
    }
}

char* message(const char* format, const char* name) {
    const int size = std::snprintf(nullptr, 0, format, name);
    char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
    if (text == nullptr) error("Out of memory");
    std::snprintf(text, static_cast<std::size_t>(size) + 1, format, name);
    return text;
}

}  // namespace

bool has_recording_ending(std::string_view path) {
    for (const std::string_view ending : {".wav", ".flac", ".ogg", ".opus", ".mp3"})
        if (ends_with_folded(path, ending)) return true;
    return false;
}

bool is_recording_name(std::string_view path) {
    return std::none_of(path.begin(), path.end(), [](char c) { return is_space(c); }) && has_recording_ending(path);
}

char* recording_store::add(const char* name, const int16_t* frames, int32_t count, int channels, double rate) {
    if (name == nullptr || !is_recording_name(name))
        return copy_text("Bad recording name, expecting a path without white space ending in .wav, .flac, .ogg, "
                         ".opus or .mp3");
    if (channels != 1 && channels != 2) return copy_text("Bad recording, expecting 1 or 2 channels");
    if (frames == nullptr || count < 1) return copy_text("Bad recording, expecting at least one frame");
    if (find(name) != nullptr) return message("Recording %s is given already", name);

    auto r = std::unique_ptr<recording>(new (std::nothrow) recording{});
    if (r == nullptr) error("Out of memory");
    try {
        r->name = name;
        r->frames = frames;
        r->length = static_cast<uint32_t>(count);
        r->channels = channels;
        r->fade = joins_itself(*r, rate) ? 0 : fade_length(r->length, rate);
        r->tail_start = r->length - r->fade;
        crossfade(*r);
        const std::string key = r->name;
        by_name_.emplace(key, std::move(r));
    } catch (const std::bad_alloc&) {
        error("Out of memory");
    }
    return nullptr;
}

const recording* recording_store::find(std::string_view name) const {
    try {
        const auto found = by_name_.find(std::string(name));
        return found == by_name_.end() ? nullptr : found->second.get();
    } catch (const std::bad_alloc&) {
        error("Out of memory");
    }
}

}  // namespace zoverar

using namespace zoverar;

char* tono_recording(tono_ctx* ctx, const char* name, const int16_t* frames, int32_t count, int channels) {
    return ctx->recordings.add(name, frames, count, channels, ctx->rate);
}
