// A context's recordings: checking what the caller gives, and the
// crossfade of each recording's end into its start.
#include "recordings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "alloc.h"
#include "char_class.h"
#include "context.h"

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

// The recording's last `fade` frames moving into its first ones along a
// smooth step, w = 3x^2 - 2x^3 at x = (j + 1) / fade for frame j of the
// tail: the weight starts and ends without a jolt, so the seam's steps stay
// those of the recording, and the last frame is the first one before frame
// `fade` exactly. In integers, so that every machine makes the same frames.
void crossfade(recording& r) {
    const auto width = static_cast<std::size_t>(r.channels);
    const int64_t fade = r.fade;
    const int64_t cube = fade * fade * fade;
    r.tail.resize(static_cast<std::size_t>(r.fade) * width);
    for (uint32_t j = 0; j < r.fade; ++j) {
        const int64_t k = j + 1;
        const int64_t weight = 3 * k * k * fade - 2 * k * k * k;  // w times fade^3
        for (std::size_t c = 0; c < width; ++c) {
            const int64_t end = r.frames[(static_cast<std::size_t>(r.tail_start) + j) * width + c];
            const int64_t start = r.frames[static_cast<std::size_t>(j) * width + c];
            const int64_t value = end + (start - end) * weight / cube;
            r.tail[static_cast<std::size_t>(j) * width + c] = static_cast<int16_t>(value);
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

bool is_recording_name(std::string_view path) {
    if (std::any_of(path.begin(), path.end(), [](char c) { return is_space(c); })) return false;
    for (const std::string_view ending : {".wav", ".flac", ".ogg", ".opus", ".mp3"})
        if (ends_with_folded(path, ending)) return true;
    return false;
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
        r->fade = fade_length(r->length, rate);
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
