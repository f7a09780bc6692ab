// Fuzz target: spec texts through tono_set, in any order of channels and
// times, with rendering in between and the debug dump at the end.
//
// The input is a string of commands. Each begins with one control byte:
//   low two bits 0-2   an event: the next byte is the channel (signed), then
//                      either two bytes of offset from the clock (bit 2
//                      clear) or four bytes of time anywhere on the wrapping
//                      clock (bit 2 set); bit 3 is the slide flag; the text
//                      runs to the next line feed or the end of the input
//   low two bits 3     rendering: two bytes of frame count, through tono_gen
//                      (bit 2 clear) or tono_gen32 (bit 2 set); an input
//                      renders at most `render_budget` frames in all. With
//                      bit 3 set, a render worker first renders the same
//                      frames of tono_gen, from a seek, and must agree
// Bits 4-5 of the first byte of the input choose the rate.
//
// Besides what the sanitizers catch, every event is checked against the
// scheduling rules: the voices kept are exactly those up to the last one
// earlier than the event, and after them come only what the event adds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "context.h"
#include "fixed.h"
#include "fuzz_recordings.h"
#include "zoverar.h"

namespace {

using namespace zoverar;

// Reads the input front to back; past its end every read gives zeros.
class Input {
public:
    Input(const uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    bool done() const { return p_ == end_; }
    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    uint32_t bytes(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | byte();
        return v;
    }
    std::string line() {
        const uint8_t* start = p_;
        while (p_ < end_ && *p_ != '\n') ++p_;
        std::string text(start, p_);
        if (p_ < end_) ++p_;
        return text;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "scheduling rule broken: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

channel* find(tono_ctx* ctx, int32_t num) {
    for (channel* ch = ctx->channels; ch != nullptr; ch = ch->next)
        if (ch->num == num) return ch;
    return nullptr;
}

std::vector<voice*> voices_of(const channel* ch) {
    std::vector<voice*> list;
    if (ch != nullptr)
        for (voice* v = ch->first; v != nullptr; v = v->next) list.push_back(v);
    return list;
}

// The list's links agree: `last` is the tail, `cur` is on the list, and each
// voice after `first` links back to the one before it.
void check_links(const channel* ch) {
    const std::vector<voice*> list = voices_of(ch);
    check(list.empty() ? ch->last == nullptr && ch->cur == nullptr : ch->last == list.back(), "tail");
    bool cur_found = list.empty();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) check(list[i]->prev == list[i - 1], "back link");
        cur_found = cur_found || list[i] == ch->cur;
    }
    check(cur_found, "current voice on the list");
}

void check_index(tono_ctx* ctx) {
    std::size_t count = 0;
    for (channel* ch = ctx->channels; ch != nullptr; ch = ch->next, ++count) {
        auto it = ctx->channel_index.find(ch->num);
        check(it != ctx->channel_index.end() && it->second == ch, "index finds every channel");
    }
    check(count == ctx->channel_index.size(), "index holds only the channels");
}

void event(tono_ctx* ctx, int32_t num, int32_t time, int slide, const std::string& text) {
    // What the call must keep: the voices from the current one through the
    // last one, in list order, earlier than the event.
    channel* before = find(ctx, num);
    std::vector<voice*> kept;
    if (before != nullptr) {
        std::vector<voice*> list = voices_of(before);
        std::size_t from = 0;
        while (from < list.size() && list[from] != before->cur) ++from;
        std::size_t keep = 0;
        for (std::size_t i = from; i < list.size(); ++i)
            if (time_before(list[i]->time, time)) keep = i - from + 1;
        kept.assign(list.begin() + static_cast<std::ptrdiff_t>(from),
                    list.begin() + static_cast<std::ptrdiff_t>(from + keep));
    }
    // Without a voice earlier than the event the channel starts over with a
    // silence, which is then the predecessor. Read before the call: a wrong
    // cut would release the voice.
    const bool pred_off = kept.empty() ? true : kept.back()->off != 0;

    char* message = tono_set(ctx, num, time, slide, text.c_str());
    if (message != nullptr) {
        check(std::strlen(message) > 0, "message text");
        std::free(message);
    }

    channel* ch = find(ctx, num);
    check(ch != nullptr, "channel made");
    check(ch->first == ch->cur, "played voices pruned");
    check_links(ch);
    const std::vector<voice*> after = voices_of(ch);
    const std::size_t base = kept.empty() ? 1 : kept.size();
    const std::size_t added = message != nullptr ? 0 : 1 + (slide && pred_off ? 1 : 0);
    check(after.size() == base + added, "voices after the event");
    for (std::size_t i = 0; i < kept.size(); ++i) check(after[i] == kept[i], "voices kept");
    if (added > 0) check(after.back()->time == time, "event's voice last");
}

// The next `count` frames as a render worker renders them: made at the
// context's clock, sought a little way on and back, so that every voice is
// moved by its type's seek before it renders.
void worker_frames(tono_ctx* ctx, int32_t count, std::vector<int16_t>& frames) {
    tono_worker* w = tono_worker_new(ctx);
    const int32_t now = tono_now(ctx);
    check(tono_worker_seek(w, add_wrap(now, count / 2)) == 0, "seek ahead");
    check(tono_worker_seek(w, now) == 0, "seek back to the origin");
    std::vector<int16_t> head(static_cast<std::size_t>(count / 2) * 2), tail(static_cast<std::size_t>(count - count / 2) * 2);
    tono_worker_gen(w, head.data(), count / 2);
    // The rest from a fresh seek past what was rendered.
    check(tono_worker_seek(w, add_wrap(now, count / 2)) == 0, "seek on");
    tono_worker_gen(w, tail.data(), count - count / 2);
    tono_worker_free(w);
    frames = head;
    frames.insert(frames.end(), tail.begin(), tail.end());
}

FILE* null_stream() {
    static FILE* stream = std::fopen("/dev/null", "w");
    return stream;
}

}  // namespace

// Enough to cross many blocks and voices, few enough to keep inputs quick.
constexpr int32_t render_budget = 1 << 13;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const double rates[] = {44100, 48000, 8000, 10};
    int32_t budget = render_budget;
    Input in(data, size);
    tono_ctx* ctx = tono_init(rates[(size > 0 ? data[0] >> 4 : 0) & 3]);
    fuzz_support::giveRecordings(ctx);
    std::vector<int16_t> out, worker_out;
    std::vector<int32_t> mix;
    while (!in.done()) {
        const uint8_t op = in.byte();
        if ((op & 3) == 3) {
            const int32_t count = std::min(static_cast<int32_t>(in.bytes(2)), budget);
            budget -= count;
            if (op & 4) {
                mix.resize(2 * static_cast<std::size_t>(count));
                tono_gen32(ctx, mix.data(), count);
            } else {
                out.resize(2 * static_cast<std::size_t>(count));
                if (op & 8) worker_frames(ctx, count, worker_out);
                tono_gen(ctx, out.data(), count);
                if (op & 8) check(worker_out == out, "a worker renders what tono_gen renders");
            }
            continue;
        }
        const auto num = static_cast<int32_t>(static_cast<int8_t>(in.byte()));
        const int32_t time = (op & 4) ? static_cast<int32_t>(in.bytes(4))
                                      : add_wrap(tono_now(ctx), static_cast<int16_t>(in.bytes(2)));
        event(ctx, num, time, (op & 8) ? 1 : 0, in.line());
    }
    check_index(ctx);
    tono_debug_dump(ctx, null_stream());
    tono_term(ctx);
    return 0;
}
