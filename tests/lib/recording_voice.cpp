// A voice type for tests that records the engine's calls.
#include "recording_voice.h"

#include <cstdio>

namespace zoverar::testing {

namespace {

call_log calls;
// While this is null, rec_gen logs an offset of -1 in place of a frame number.
const int32_t* mix_origin = nullptr;

recording_voice* as_rec(voice* v) { return static_cast<recording_voice*>(v); }

voice* rec_init(tono_ctx*, const char*, char** message) {
    *message = nullptr;
    return nullptr;
}

// The copy keeps the id, so calls on the duplicate are logged under the original's number, and its
// list links are copied as they stand.
voice* rec_offdup(tono_ctx*, voice* v) { return new recording_voice(*as_rec(v)); }

void rec_term(voice* v) {
    // The id has to be read before the delete.
    calls.push_back("term " + std::to_string(as_rec(v)->id));
    delete as_rec(v);
}

void rec_slide(voice*, voice*) {}

void rec_xfer(voice* from, voice* to) {
    calls.push_back("xfer " + std::to_string(as_rec(from)->id) + ">" + std::to_string(as_rec(to)->id));
}

void rec_gen(voice* v, int32_t count, int32_t* mix) {
    // The pointer difference counts values, two to a frame: a mix 200 values past the origin gives
    // frame 100.
    const long offset = mix_origin != nullptr ? static_cast<long>(mix - mix_origin) / 2 : -1;
    calls.push_back("gen " + std::to_string(as_rec(v)->id) + " " + std::to_string(offset) + "+" +
                    std::to_string(count));
    for (int32_t i = 0; i < count; ++i) {
        // Adding instead of assigning lets several channels sum into one mix.
        mix[2 * i] += as_rec(v)->left;
        mix[2 * i + 1] += as_rec(v)->right;
    }
}

void rec_dump(voice* v, FILE* out) { std::fprintf(out, " recording %d\n", as_rec(v)->id); }

}  // namespace

const voice_type recording_type = {rec_init, rec_offdup, rec_term, rec_slide, rec_xfer, rec_gen,
                                   rec_dump, nullptr,         nullptr,  0,         nullptr};
// Equal contents, but a separate object, so its address tells the two types apart.
const voice_type other_recording_type = {rec_init, rec_offdup, rec_term, rec_slide, rec_xfer, rec_gen,
                                         rec_dump, nullptr,         nullptr,  0,         nullptr};

// Callers reset the log by clearing it through this reference.
call_log& recorded_calls() { return calls; }
void set_mix_origin(const int32_t* origin) { mix_origin = origin; }

recording_voice* make_recording_voice(int id, int32_t time, const voice_type* type, int32_t left, int32_t right) {
    auto* v = new recording_voice{};
    v->time = time;
    v->type = type;
    v->id = id;
    v->left = left;
    v->right = right;
    return v;
}

channel* add_channel(tono_ctx* ctx, int32_t num, const std::vector<voice*>& voices) {
    auto* ch = new channel{};
    ch->num = num;
    // Writing the bound as i + 1 keeps an empty list from wrapping size() - 1 around.
    for (std::size_t i = 0; i + 1 < voices.size(); ++i) {
        voices[i]->next = voices[i + 1];
        voices[i + 1]->prev = voices[i];
    }
    if (!voices.empty()) {
        ch->first = ch->cur = voices.front();
        ch->last = voices.back();
    }
    // The number should be new to the context: a repeat would take over the index entry while the
    // older channel stayed in the list.
    ch->next = ctx->channels;
    ctx->channels = ch;
    ctx->channel_index[num] = ch;
    return ch;
}

}  // namespace zoverar::testing
