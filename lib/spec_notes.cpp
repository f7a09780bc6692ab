// What a voice plays otherwise than its spec text asks.
#include "spec_notes.h"

#include <cstdio>
#include <cstdlib>

#include "alloc.h"
#include "binaural.h"
#include "noise.h"
#include "pulse.h"
#include "recording_bed.h"
#include "slide_steps.h"

namespace zoverar {

namespace {

// The voice types that can tell what they play otherwise, by the `init` of
// their row; a row not listed here plays every text as it reads.
struct noting_type {
    voice* (*init)(tono_ctx*, const char*, char**);
    bool (*note)(tono_ctx*, const char*, spec_notes&);
};
bool recording_note(tono_ctx*, const char* spec, spec_notes& notes) { return bed_note(spec, notes); }
constexpr noting_type noting_types[] = {
    {bed_init, recording_note}, {bin_init, bin_note}, {noise_init, noise_note}, {pulse_init, pulse_note}};

const noting_type* noting_of(const voice_type& type) {
    for (const noting_type& noting : noting_types)
        if (noting.init == type.init) return &noting;
    return nullptr;
}

}  // namespace

std::string number_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

void spec_notes::add(const std::string& note) {
    if (!text_.empty()) text_ += "; ";
    text_ += note;
}

void spec_notes::amplitude(double percent) {
    if (!amplitude_clamps(percent)) return;
    const bool silent = amplitude_of_percent(percent) == 0;
    add("amplitude " + number_text(percent) + " % is " +
        (silent ? "below 0, played at 0 % (silent)" : "above 100 %, played at 100 %"));
}

void spec_notes::frequency(const char* what, double hertz, double rate, const char* then) {
    if (!increment_saturates(hertz, rate)) return;
    const double played = phase_increment(hertz, rate) * rate / 4294967296.0;
    char limit[32];
    std::snprintf(limit, sizeof limit, "%.6g", played);
    add(std::string(what) + " " + number_text(hertz) + " Hz is at or beyond half the sampling rate, played at " + limit +
        " Hz (" + then + ")");
}

char* spec_notes::release() const { return text_.empty() ? nullptr : copy_text(text_.c_str()); }

}  // namespace zoverar

using namespace zoverar;

char* tono_spec_note(tono_ctx* ctx, const char* spec) {
    if (spec == nullptr) return nullptr;
    // The rows in the order the scheduler offers them a text: the first that
    // takes it, or refuses it as its own, decides.
    for (const voice_type* type = voice_types; type->init != nullptr; ++type) {
        if (const noting_type* noting = noting_of(*type)) {
            spec_notes notes;
            if (noting->note(ctx, spec, notes)) return notes.release();
            continue;
        }
        char* message = nullptr;
        voice* v = type->init(ctx, spec, &message);
        if (v == nullptr && message == nullptr) continue;
        if (v != nullptr) type->term(v);  // not yet stamped with its type
        std::free(message);
        return nullptr;
    }
    return nullptr;
}
