// The browser studio's engine: the C calls that the page's JavaScript
// drives, over the player's own session loader and the library.
#include "studio.h"

#include <algorithm>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "picture_json.h"
#include "plot_layout.h"
#include "recording_shelf.h"
#include "json_text.h"
#include "session_lines.h"
#include "session_load.h"
#include "session_report.h"
#include "session_time.h"
#include "spec_values.h"
#include "wav_header.h"
#include "zoverar.h"

namespace {

// The one session of this instance, and the buffers the calls answer in.
struct Studio {
    // Null until the first studio_load() or studio_picture(); rendering and skipping test for
    // that.
    tono_ctx* ctx = nullptr;
    int32_t endTime = player::endMargin;  // for the picture's end, whole or not
    std::vector<unsigned char> bytes;
    std::string text;
    // Two samples a frame, so 2 * 65536 = 131072 of them, taken once; studio_render() caps its
    // count to fit and the buffer never grows.
    std::vector<int16_t> frames = std::vector<int16_t>(2 * STUDIO_MOST_FRAMES);
    player::WavHeader header{};
    studio::RecordingShelf recordings;
};

// Made on the first call and never deleted, so references to it, such as the one studio_load()
// captures, stay good.
Studio& theStudio() {
    static Studio* one = new Studio;
    return *one;
}

// Holds a caller's size to the room: of 10 bytes, a size of 25 gives 10 and -3 gives 0. The view
// points into the room, so the next studio_bytes() may leave it dangling.
std::string_view given(int32_t size) {
    const std::vector<unsigned char>& bytes = theStudio().bytes;
    const std::size_t length = std::min(bytes.size(), static_cast<std::size_t>(std::max(size, 0)));
    return {reinterpret_cast<const char*>(bytes.data()), length};
}

const char* answer(std::string text) {
    theStudio().text = std::move(text);
    return theStudio().text.c_str();
}

// The room's bytes as a stream buffer, read in place.
class BytesBuffer : public std::streambuf {
public:
    // setg() takes plain char pointers, hence the cast. With only a get area set and no
    // underflow() of its own, reading stops after the last byte.
    explicit BytesBuffer(std::string_view bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

}  // namespace

extern "C" {

unsigned char* studio_bytes(int32_t size) {
    std::vector<unsigned char>& bytes = theStudio().bytes;
    bytes.resize(static_cast<std::size_t>(std::max(size, 0)));
    // Never a null pointer, even for no bytes at all.
    if (bytes.capacity() == 0) bytes.reserve(1);
    return bytes.data();
}

const char* studio_load(int32_t size) {
    Studio& s = theStudio();
    if (s.ctx != nullptr) tono_term(s.ctx);
    s.ctx = tono_init(player::framesPerSecond);
    player::SessionLoadOptions options;
    // supply() sets the asked name but does not clear it, so without this a name missing from an
    // earlier load would be reported again. The recordings themselves stay.
    s.recordings.forgetAsked();
    options.recordings = [&s](const std::string& name, const std::string& line) { return s.recordings.supply(name, line); };
    const player::SessionOutcome outcome = player::loadSession(s.ctx, given(size), options);
    // Kept for a refused session too, since the picture still needs an end where the report gives
    // 0 frames.
    s.endTime = outcome.endTime;
    return answer(studio::sessionReport(outcome, s.recordings.asked()));
}

int16_t* studio_recording(int32_t nameSize, int32_t channels, int32_t frames) {
    return theStudio().recordings.give(std::string(given(nameSize)), channels, frames);
}

void studio_recording_refusal(int32_t nameSize, int32_t size) {
    const std::string_view room = given(size);
    // With nameSize 5 and size 12, bytes 0 to 4 are the name and 5 to 11 the message. The split is
    // capped because substr() throws when it starts past the end.
    const std::size_t split = std::min(room.size(), static_cast<std::size_t>(std::max(nameSize, 0)));
    theStudio().recordings.refuse(std::string(room.substr(0, split)), std::string(room.substr(split)));
}

const char* studio_picture(int32_t size) {
    Studio& s = theStudio();
    // The empty context made here is kept, so a later studio_render() goes through tono_gen()
    // instead of the zero fill.
    if (s.ctx == nullptr) s.ctx = tono_init(player::framesPerSecond);
    // The room has no terminating zero, so the title is copied to a string before being passed as
    // a C string.
    const std::string title(given(size));
    const player::SessionView view = player::takeView(s.ctx);
    return answer(studio::pictureJson(player::plotLayout(*view, s.endTime, title.c_str())));
}

int32_t studio_text_size(void) { return static_cast<int32_t>(theStudio().text.size()); }

const int16_t* studio_render(int32_t frames) {
    Studio& s = theStudio();
    // A request for 70000 frames renders 65536; the caller has to ask for the rest in another
    // call.
    const int32_t count = std::min(frames, int32_t{STUDIO_MOST_FRAMES});
    if (s.ctx != nullptr)
        tono_gen(s.ctx, s.frames.data(), count);
    else if (count > 0)
        std::fill_n(s.frames.begin(), 2 * count, int16_t{0});
    return s.frames.data();
}

void studio_skip(int32_t frames) {
    if (theStudio().ctx != nullptr) tono_skip(theStudio().ctx, frames);
}

const char* studio_text(int32_t size) {
    const std::string_view bytes = given(size);
    BytesBuffer source(bytes);
    player::SessionLines lines(&source);
    std::string text, line;
    text.reserve(bytes.size());
    while (lines.readLine(line)) text += line;
    // The lines are joined with nothing between them, so each must still carry its own line feed.
    return answer(std::move(text));
}

const char* studio_spec_values(int32_t size) { return answer(studio::specValues(given(size))); }

const char* studio_clock_text(int32_t frames) { return answer(player::clockText(frames, player::framesPerSecond)); }

const char* studio_facts(void) {
    studio::JsonText json;
    json.beginObject().key("rate").number(player::framesPerSecond).key("mostFrames").number(STUDIO_MOST_FRAMES);
    json.key("framesPerMillisecond").number(player::framesPerMillisecond);
    json.key("wavHeaderBytes").number(static_cast<double>(player::wavHeaderSize)).endObject();
    return answer(json.text());
}

const unsigned char* studio_wav_header(int32_t frames) {
    // Negative counts become 0 before the cast, which would turn -1 into 4294967295. Storing the
    // header in the instance lets the returned pointer outlive this call.
    theStudio().header = player::wavHeader(static_cast<uint32_t>(std::max(frames, 0)));
    return theStudio().header.data();
}

}  // extern "C"
