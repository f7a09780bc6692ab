// Event scheduling: places an event on a channel, cutting what it replaces,
// and sets up slides and off-duplicates.
#include <cstring>
#include <new>

#include "alloc.h"
#include "context.h"
#include "error.h"
#include "fixed.h"
#include "voice_types.h"

namespace zoverar {

namespace {

const voice_type* const silence_type = &voice_types[BINAURAL_ROW];

// The channel numbered `num`, through the context's index; a new one goes to
// the head of the list, in front of the channels made before it.
channel* find_channel(tono_ctx* ctx, int32_t num) {
    channel** slot = nullptr;
    try {
        slot = &ctx->channel_index.try_emplace(num, nullptr).first->second;
    } catch (const std::bad_alloc&) {
        error("Out of memory");
    }
    if (*slot != nullptr) return *slot;
    channel* ch = make_record<channel>();
    ch->num = num;
    ch->next = ctx->channels;
    ctx->channels = ch;
    *slot = ch;
    return ch;
}

// Whom a call tells of the tagged voices it cuts away: those of events that
// never sound, as they had not started by the time the cut falls.
struct replaced_report {
    void (*replaced)(void* user, int32_t tag) = nullptr;
    void* user = nullptr;

    void tell(const voice* v) const {
        if (replaced != nullptr && v->tag != 0) replaced(user, v->tag);
    }
};

// Releases every voice from `v` to the end of its list, telling `report`
// of each, all of them cut away unplayed.
void release_from(voice* v, const replaced_report& report) {
    while (v != nullptr) {
        voice* next = v->next;
        report.tell(v);
        release_voice(v);
        v = next;
    }
}

// A silence voice of `type` at `time`, marked off.
voice* make_silence(tono_ctx* ctx, const voice_type* type, int32_t time) {
    char* message = nullptr;
    voice* v = type->init(ctx, "-", &message);
    std::free(message);  // every type accepts "-"; nothing to report
    v->type = type;
    v->off = 1;
    v->time = time;
    return v;
}

// Releases the voices already played: afterwards `first` is `cur`.
void prune_played(channel* ch) {
    while (ch->first != ch->cur) {
        voice* played = ch->first;
        ch->first = played->next;
        release_voice(played);
    }
}

// The voice behind which an event at `time` goes: the last one, in list
// order, that starts earlier. Without one the channel starts over with a
// silence at the current time.
//
// The walk goes back from the tail and takes the first earlier voice it
// meets, which is the last one in list order. It must not stop at a voice
// that is merely later: on the wrapping clock the earlier voices need not
// form the head of the list (times more than half the clock apart compare
// round the wrap), so only the whole walk back to `first` is exact. Every
// voice it passes lies after the one found and is cut, and when none is
// found all are released, so the walk costs no more than what it deletes.
voice* find_predecessor(tono_ctx* ctx, channel* ch, int32_t time, const replaced_report& report) {
    for (voice* v = ch->last; v != nullptr; v = v == ch->first ? nullptr : v->prev)
        if (time_before(v->time, time)) return v;
    release_from(ch->first, report);
    voice* silence = make_silence(ctx, silence_type, ctx->now.load(std::memory_order_relaxed));
    silence->channel = ch->num;
    ch->first = ch->cur = ch->last = silence;
    return silence;
}

// Releases every voice after `pred`, which becomes the channel's last. Any
// slide it had toward what is now gone ends here: it holds steady, whatever
// the rest of the call makes of the text, until a new slide is set up.
void cut_after(channel* ch, voice* pred, const replaced_report& report) {
    release_from(pred->next, report);
    pred->next = nullptr;
    ch->last = pred;
    pred->type->slide(pred, nullptr);
}

void append(channel* ch, voice* pred, voice* v) {
    v->channel = ch->num;
    pred->next = v;
    v->prev = pred;
    ch->last = v;
}

// Offers the text to every type in row order, up to the first that takes
// it or finds it wrong. Returns the accepted voice, or null with the message to hand back.
voice* make_voice(tono_ctx* ctx, const char* spec, char** message) {
    for (const voice_type* type = voice_types; type->init != nullptr; ++type) {
        voice* v = type->init(ctx, spec, message);
        if (v != nullptr) {
            v->type = type;
            return v;
        }
        if (*message != nullptr) return nullptr;
    }
    *message = copy_text("Spec does not match any known voice type");
    return nullptr;
}

// Makes `pred` move into `target`, which is linked behind it.
void start_slide(tono_ctx* ctx, voice* pred, voice* target) {
    const int32_t now = ctx->now.load(std::memory_order_relaxed);
    if (time_before(pred->time, now)) pred->time = now;  // never from the past
    if (pred->off) {
        // Out of a silence: fade in from a copy of the target at zero loudness.
        voice* dup = target->type->offdup(ctx, target);
        dup->next = target;
        dup->prev = pred;
        target->prev = dup;
        dup->time = pred->time;
        dup->off = 1;
        pred->next = dup;
        pred = dup;
    }
    if (pred->type == target->type) pred->type->slide(pred, target);
}

}  // namespace

}  // namespace zoverar

using namespace zoverar;

char* tono_set(tono_ctx* ctx, int32_t channel_num, int32_t time, int slide, const char* spec) {
    return tono_set_tagged(ctx, channel_num, time, slide, spec, 0, nullptr, nullptr);
}

char* tono_set_tagged(tono_ctx* ctx, int32_t channel_num, int32_t time, int slide, const char* spec, int32_t tag,
                      void (*replaced)(void* user, int32_t tag), void* user) {
    // Before the channel is looked up: a caller's missing text must not cut
    // what the channel already holds.
    if (spec == nullptr) return copy_text("No spec text (NULL)");
    const replaced_report report{replaced, user};
    channel* ch = find_channel(ctx, channel_num);
    prune_played(ch);
    voice* pred = find_predecessor(ctx, ch, time, report);
    cut_after(ch, pred, report);

    voice* target = nullptr;
    if (std::strcmp(spec, "-") == 0) {
        // A slide into silence fades the voice before out, in its own type.
        target = make_silence(ctx, slide ? pred->type : silence_type, time);
    } else {
        char* message = nullptr;
        target = make_voice(ctx, spec, &message);
        if (target == nullptr) return message;  // nothing is added
        target->off = 0;
        target->time = time;
    }
    target->tag = tag;
    append(ch, pred, target);
    if (slide) start_slide(ctx, pred, target);
    return nullptr;
}
