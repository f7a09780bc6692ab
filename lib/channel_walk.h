// Walking one channel's voices through a stretch of time exactly as the
// renderer does, so that rendering in pieces and seeking agree with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "context.h"
#include "fixed.h"
#include "voice_types.h"

namespace zoverar {

// Walks a channel through the frames from `start` to `end`: voices due at or
// before `start` become current at once; `play(cur, offset, frames)` is
// called for every stretch during which one voice is current, `offset`
// counting from `start`; a voice due exactly at `end` is switched to then.
// The order of calls is the renderer's, frame for frame and switch for
// switch. `Cursor` provides `voice* current()` and `void advance()`, which
// makes the next voice current and hands it the running state.
template <class Cursor, class Play>
void walk_channel(Cursor& cursor, int32_t start, int32_t end, Play&& play) {
    auto next_due = [&cursor](int32_t time) {
        const voice* next = cursor.current()->next;
        return next != nullptr && !time_after(next->time, time);
    };
    while (next_due(start)) cursor.advance();

    int32_t position = start;
    while (time_before(position, end)) {
        const voice* next = cursor.current()->next;
        int32_t stretch = sub_wrap(end, position);
        if (next != nullptr && time_before(next->time, end)) stretch = sub_wrap(next->time, position);
        if (stretch > 0) {
            play(cursor.current(), sub_wrap(position, start), stretch);
            position = add_wrap(position, stretch);
        }
        if (next_due(position)) cursor.advance();
    }
}

// Renders a channel's voices from `start` to `end` into `mix`, whose first
// frame is `start`'s: each voice adds its stretch at the matching frame.
template <class Cursor>
void render_walk(Cursor& cursor, int32_t* mix, int32_t start, int32_t end) {
    walk_channel(cursor, start, end, [mix](voice* v, int32_t offset, int32_t frames) {
        v->type->gen(v, frames, mix + 2 * static_cast<std::ptrdiff_t>(offset));
    });
}

// Moves any voice on by `frames` frames as its `gen` would: by its type's
// `seek`, or for a type without one by rendering into scratch space.
void seek_voice(voice* v, uint32_t frames);

// Moves a channel's voices from `start` to `end` without rendering: the
// voices switch as render_walk switches them, and each is sought over its
// stretch.
template <class Cursor>
void seek_walk(Cursor& cursor, int32_t start, int32_t end) {
    walk_channel(cursor, start, end, [](voice* v, int32_t, int32_t frames) {
        seek_voice(v, static_cast<uint32_t>(frames));
    });
}

// The cursor on a context's own channel: switching moves the channel's
// `cur` on, handing over the running state when the two voices are of one
// type.
struct channel_cursor {
    channel* ch;
    voice* current() const { return ch->cur; }
    void advance() {
        voice* from = ch->cur;
        voice* to = from->next;
        if (from->type == to->type) from->type->xfer(from, to);
        ch->cur = to;
    }
};

}  // namespace zoverar
