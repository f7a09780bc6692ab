// The recording voice: reading its spec text, carrying its place in the
// recording from event to event, and adding the scaled samples to the mix.
#include "recording_bed.h"

#include "spec_notes.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "alloc.h"
#include "char_class.h"
#include "context.h"
#include "fixed.h"
#include "scanner.h"
#include "slide_steps.h"
#include "x86/loop_choice.h"

namespace zoverar {

namespace {

bed_voice* as_bed(voice* v) { return static_cast<bed_voice*>(v); }
const bed_voice* as_bed(const voice* v) { return static_cast<const bed_voice*>(v); }

// A recording's text is its name, then "/" and the amplitude; the name may
// hold "/" itself, so it ends at the last one.
struct recording_text {
    std::string_view name;
    const char* slash;  // null when the text has none
};

recording_text split(const char* spec) {
    const char* begin = skip_space(spec);
    const char* slash = std::strrchr(begin, '/');
    if (slash == nullptr) return {begin, nullptr};
    return {std::string_view(begin, static_cast<std::size_t>(slash - begin)), slash};
}

// Whether the name would be a recording's but for the blanks it holds
// (within it, or before the "/"): a path with a blank, which the recording
// voice refuses with its own message.
bool has_blank_path(std::string_view name) {
    std::string_view trimmed = name;
    while (!trimmed.empty() && is_space(trimmed.back())) trimmed.remove_suffix(1);
    return has_recording_ending(trimmed) && std::any_of(name.begin(), name.end(), is_space);
}

// Whether the text names a recording it can play.
bool names_playable_recording(const char* spec) {
    const recording_text text = split(spec);
    return text.slash != nullptr && is_recording_name(text.name);
}

}  // namespace

bool names_recording(const char* spec) {
    const recording_text text = split(spec);
    return text.slash != nullptr && (is_recording_name(text.name) || has_blank_path(text.name));
}

bool bed_note(const char* spec, spec_notes& notes) {
    if (!names_playable_recording(spec)) return false;
    const char* slash = split(spec).slash;
    double percent = 0;
    parse_cursor amp{spec, slash + 1, slash + 1};
    if (parse(&amp, "%f%E", &percent)) notes.amplitude(percent);
    return true;
}

voice* bed_init(tono_ctx* ctx, const char* spec, char** message) {
    *message = nullptr;
    // Its silence is only ever made for a slide into silence ("-" as it
    // stands); other texts, " -" among them, go on to the later rows.
    if (std::strcmp(spec, "-") == 0) return make_record<bed_voice>();
    if (!names_recording(spec)) return nullptr;

    const auto [name, slash] = split(spec);
    if (has_blank_path(name)) {
        *message = copy_text("Bad recording spec, a recording's path cannot hold blanks");
        return nullptr;
    }
    double percent = 0;
    parse_cursor amp{spec, slash + 1, slash + 1};
    if (!parse(&amp, "%f%E", &percent)) {
        *message = copy_text("Bad recording spec, expecting /<amp> at end");
        return nullptr;
    }
    const recording* rec = ctx->recordings.find(name);
    if (rec == nullptr) {
        *message = copy_text("Recording not given: load it with tono_recording() first");
        return nullptr;
    }
    auto* v = make_record<bed_voice>();
    v->rec = rec;
    v->amp = amplitude_of_percent(percent);
    return v;
}

voice* bed_offdup(tono_ctx*, voice* v) {
    auto* dup = make_record<bed_voice>(*as_bed(v));
    dup->amp = 0;
    return dup;
}

void bed_term(voice* v) { delete as_bed(v); }

void bed_slide(voice* v, voice* next) {
    bed_voice* from = as_bed(v);
    from->amp_inc = 0;
    if (next == nullptr) return;
    const bed_voice* to = as_bed(next);
    // Between two recordings nothing slides, as between two kinds.
    if (!from->off && !to->off && from->rec != to->rec) return;
    from->amp_inc = amplitude_step(from->amp, to->amp, sub_wrap(to->time, from->time));
}

void bed_xfer(voice* from, voice* to) {
    // The same recording carries on where it is; another starts at its start.
    bed_voice* t = as_bed(to);
    if (as_bed(from)->rec == t->rec) t->index = as_bed(from)->index;
}

void bed_gen(voice* v, int32_t count, int32_t* mix) { chosen_loops().bed_gen(as_bed(v), count, mix); }

namespace {

// A sample of 16 bits times the amplitude's top 12 bits, moved up by 4,
// gives full scale at the sample's own full scale, as the tones do.
template <int Channels>
void add_run(const int16_t* samples, uint32_t frames, uint32_t* amp_state, int32_t inc, int32_t* mix) {
    uint32_t amp = *amp_state;
    for (uint32_t i = 0; i < frames; ++i, mix += 2) {
        const auto factor = static_cast<uint32_t>(amp >> 20);
        const auto left = static_cast<uint32_t>(samples[i * Channels]);
        const auto right = static_cast<uint32_t>(samples[i * Channels + Channels - 1]);
        mix[0] = static_cast<int32_t>(static_cast<uint32_t>(mix[0]) + (left * factor << 4));
        mix[1] = static_cast<int32_t>(static_cast<uint32_t>(mix[1]) + (right * factor << 4));
        amp += static_cast<uint32_t>(inc);
    }
    *amp_state = amp;
}

}  // namespace

void bed_run_scalar_mono(const int16_t* samples, uint32_t frames, uint32_t* amp, int32_t inc, int32_t* mix) {
    add_run<1>(samples, frames, amp, inc, mix);
}

void bed_run_scalar_stereo(const int16_t* samples, uint32_t frames, uint32_t* amp, int32_t inc, int32_t* mix) {
    add_run<2>(samples, frames, amp, inc, mix);
}

void bed_play(bed_voice* voice_state, int32_t frames, int32_t* mix, bed_run mono, bed_run stereo) {
    bed_voice v = *voice_state;  // a local copy, kept in registers
    auto count = static_cast<uint32_t>(frames);
    if (v.rec == nullptr) {
        v.amp += count * static_cast<uint32_t>(v.amp_inc);
        *voice_state = v;
        return;
    }
    const recording& r = *v.rec;
    const bed_run run = r.channels == 1 ? mono : stereo;
    const auto width = static_cast<std::size_t>(r.channels);
    while (count > 0) {
        // A stretch ends at the crossfaded tail, or at the end.
        const bool in_tail = v.index >= r.tail_start;
        const uint32_t stop = in_tail ? r.length : r.tail_start;
        const uint32_t stretch = std::min(count, stop - v.index);
        const int16_t* samples = in_tail ? r.tail.data() + (v.index - r.tail_start) * width : r.frames + v.index * width;
        run(samples, stretch, &v.amp, v.amp_inc, mix);
        mix += 2 * static_cast<std::size_t>(stretch);
        count -= stretch;
        v.index += stretch;
        if (v.index == r.length) v.index = r.fade;
    }
    *voice_state = v;
}

void bed_gen_scalar(bed_voice* v, int32_t count, int32_t* mix) {
    bed_play(v, count, mix, bed_run_scalar_mono, bed_run_scalar_stereo);
}

void bed_seek(voice* voice_header, uint32_t frames) {
    bed_voice* v = as_bed(voice_header);
    if (v->rec != nullptr) v->index = v->rec->advance(v->index, frames);
    v->amp += frames * static_cast<uint32_t>(v->amp_inc);
}

void bed_dump(voice* voice_header, FILE* out) {
    const bed_voice* v = as_bed(voice_header);
    std::fprintf(out, ":\n");
    if (v->rec != nullptr)
        std::fprintf(out, "    file:    %s, frame %08X of %08X, loops to %08X\n", v->rec->name.c_str(), v->index,
                     v->rec->length, v->rec->fade);
    std::fprintf(out, "    amp:     %08X,      inc %08X\n", v->amp, static_cast<unsigned>(v->amp_inc));
}

const char* bed_name(const voice* voice_header) {
    const bed_voice* v = as_bed(voice_header);
    return v->rec != nullptr ? v->rec->name.c_str() : nullptr;
}

void bed_view(const voice* voice_header, double, tono_voice_view* out) {
    const bed_voice* v = as_bed(voice_header);
    out->kind = TONO_KIND_RECORDING;
    out->amplitude = v->amp / 4294967295.0;
    out->amplitude_step = v->amp_inc / 4294967295.0;
    out->slides = v->amp_inc != 0;
}

const voice_type* const recording_type = &voice_types[RECORDING_ROW];

}  // namespace zoverar

size_t tono_spec_recording(const char* spec, const char** name) {
    if (spec == nullptr || !zoverar::names_playable_recording(spec)) return 0;
    const std::string_view found = zoverar::split(spec).name;
    *name = found.data();
    return found.size();
}
