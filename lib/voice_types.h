// Voices and their types: the common header of every scheduled voice, the
// operations of a voice type, and the table of the known types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>

#include "zoverar.h"

namespace zoverar {

struct voice_type;

// The common header of every scheduled voice. A type's own state follows it
// in the same allocation (a type derives its record from this one).
struct voice {
    voice* next;             // next voice of the channel, in time order
    voice* prev;             // the voice before, kept by the scheduler only
    int32_t time;            // frame at which the voice starts to sound
    int off;                 // 1 for a silence voice or an off-duplicate
    const voice_type* type;  // a row of `voice_types`
    int32_t channel;         // its channel's number, set when it is linked
    int32_t tag;             // the caller's tag of the event that made it, 0 for none
};

// The operations of a voice type. The address of a row is the type's
// identity: two voices are of one type when their `type` points to one row.
struct voice_type {
    // Makes a voice from a specification text. Returns null with `*message`
    // null if the text is not of this type, null with a malloc'ed message if
    // it is but is wrong. Must accept "-" as a silent voice.
    voice* (*init)(tono_ctx* ctx, const char* spec, char** message);
    // A copy of `v`, header included, with zero loudness.
    voice* (*offdup)(tono_ctx* ctx, voice* v);
    // Releases an unlinked voice.
    void (*term)(voice* v);
    // With null: hold steady. With the following voice: per-frame changes
    // that reach its settings at its time.
    void (*slide)(voice* v, voice* next);
    // Hands the running state (phases) from the voice that stops to the one
    // that starts. Only called between voices of the same type.
    void (*xfer)(voice* from, voice* to);
    // Adds `count` (at least 1) frames into the stereo mix at `mix`.
    void (*gen)(voice* v, int32_t count, int32_t* mix);
    // Writes the type's part of the voice's debug dump entry.
    void (*dump)(voice* v, FILE* out);
    // Describes the voice's settings in hertz and fractions of full scale,
    // for the schedule view; the engine fills in its time and silence. A type
    // without it shows as zero settings.
    void (*view)(const voice* v, double rate, tono_voice_view* out);
    // Moves the voice's running state on by `frames` frames exactly as that
    // many frames of `gen` would, without rendering them. A type without it
    // is rendered into scratch space instead.
    void (*seek)(voice* v, uint32_t frames);
    // The size of the type's record, and a copy of a voice's record made at
    // `place` (room for `size` bytes, aligned for any voice): the private
    // image in which a render worker runs the voice. A type without them
    // cannot be rendered by workers.
    std::size_t size;
    voice* (*copy)(const voice* v, void* place);
};

// The room of each slot in which a render worker keeps an image of a voice,
// aligned for any type.
inline constexpr std::size_t VOICE_SLOT_ROOM = 128;

// The `copy` of a voice type whose record is `T`. A record that outgrew the
// workers' slot would leave its type unrenderable by workers, so it fails
// the build instead.
template <class T>
voice* copy_voice_record(const voice* v, void* place) {
    static_assert(sizeof(T) <= VOICE_SLOT_ROOM, "a voice record outgrew the render workers' slot");
    static_assert(alignof(T) <= alignof(std::max_align_t), "a voice record needs more alignment than a slot has");
    return new (place) T(*static_cast<const T*>(v));
}

// The known voice types in the order in which spec texts are offered to
// them, ended by a row whose `init` is null. The recording voice comes
// first: a recording's name may begin like a carrier ("200hz.wav/40"),
// which the binaural voice would refuse, and it takes no other kind's text.
// The binaural beat voice, next, also makes every silence.
extern const voice_type voice_types[];

// The rows of the types that the schedule names.
inline constexpr int RECORDING_ROW = 0;
inline constexpr int BINAURAL_ROW = 1;

// Hands a voice, already unlinked from its channel, to its type's `term`.
inline void release_voice(voice* v) { v->type->term(v); }

}  // namespace zoverar
