// The session loader as a library: bytes in, the outcome out as values, in
// one process and with nothing printed.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"
#include "session_load.h"
#include "zoverar.h"

namespace player {
namespace {

// A session's text in UTF-16 with its mark, from ASCII.
std::string utf16(std::string_view ascii, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) {
        if (bigEndian) bytes.push_back('\0');
        bytes.push_back(c);
        if (!bigEndian) bytes.push_back('\0');
    }
    return bytes;
}

struct Loaded {
    SessionOutcome outcome;
    std::string echo;
    // The warnings of a session loaded whole, in the order the player
    // prints them, a line each.
    std::string warnings;
};

Loaded load(std::string_view bytes, const RecordingSupplier& recordings = {}) {
    tono_ctx* ctx = tono_init(44100);
    Loaded loaded;
    SessionLoadOptions options;
    options.echo = [&loaded](std::string_view text) { loaded.echo.append(text); };
    options.recordings = recordings;
    loaded.outcome = loadSession(ctx, bytes, options);
    if (loaded.outcome.end == LoadEnd::whole)
        for (const LineWarning& w : sessionWarnings(loaded.outcome)) loaded.warnings += w.text + "\n";
    tono_term(ctx);
    return loaded;
}

struct LoadCase {
    const char* name;
    std::string bytes;
    std::string echo;
    LoadEnd end;
    Refusal refusal;  // when refused
    std::string warnings;
    int32_t latest;
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class SessionLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(SessionLoad, OutcomeAsValues) {
    const LoadCase& c = GetParam();
    const Loaded loaded = load(c.bytes);
    EXPECT_EQ(loaded.echo, c.echo);
    ASSERT_EQ(loaded.outcome.end, c.end);
    if (c.end == LoadEnd::refused) {
        EXPECT_EQ(loaded.outcome.refusal.message, c.refusal.message);
        EXPECT_EQ(loaded.outcome.refusal.number, c.refusal.number);
        EXPECT_EQ(loaded.outcome.refusal.text, c.refusal.text);
        EXPECT_EQ(loaded.outcome.refusal.unplaced, c.refusal.unplaced);
    } else {
        EXPECT_EQ(loaded.warnings, c.warnings);
        EXPECT_EQ(loaded.outcome.latest, c.latest);
        // The sequence ends 200 ms (8800 frames) after the latest event.
        EXPECT_EQ(loaded.outcome.endTime, c.latest + 8800);
    }
}

const std::string twoEvents = "   1      100 0 200+4/10\n   2       50 1 pink/30\n";

INSTANTIATE_TEST_SUITE_P(
    Encodings, SessionLoad,
    testing::Values(
        LoadCase{"Utf8LineFeeds", "# a comment\n1 100 200+4/10\n\n2 50 ~pink/30\n", "# a comment\n" + twoEvents,
                 LoadEnd::whole, {}, "", 4400},
        LoadCase{"Utf8MarkCrLf", "\xEF\xBB\xBF" "1 100 200+4/10\r\n2 50 ~pink/30\r\n", twoEvents, LoadEnd::whole, {},
                 "", 4400},
        LoadCase{"Utf16LittleLoneCr", utf16("1 100 200+4/10\r2 50 ~pink/30", false), twoEvents, LoadEnd::whole, {},
                 "", 4400},
        LoadCase{"Utf16BigCrLf", utf16("1 100 200+4/10\r\n2 50 ~pink/30\r\n", true), twoEvents, LoadEnd::whole, {},
                 "", 4400},
        LoadCase{"NothingButComments", "# only\r\n#\n", "# only\n#\n", LoadEnd::whole, {}, "", 0}),
    player_test::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Refusals, SessionLoad,
    testing::Values(
        // Loading stops at the refused line: nothing after it is echoed.
        LoadCase{"TooFewFields", "1 0 -\n# c\n1 2\n1 5 -\n", "   1        0 0 -\n# c\n", LoadEnd::refused,
                 {"Unexpected line: 1 2\n", 3, "1 2", true}, "", 0},
        LoadCase{"EngineRefusesAfterEcho", "1 0 nonsense", "   1        0 0 nonsense\n", LoadEnd::refused,
                 {"Invalid line: Spec does not match any known voice type", 1, "1 0 nonsense", true}, "", 0},
        LoadCase{"ChannelOutOfRange", "\xEF\xBB\xBF" "4294967296 0 -\r\n", "", LoadEnd::refused,
                 {"Channel out of range: 4294967296 0 -\n", 1, "4294967296 0 -", true}, "", 0},
        // A null byte ends the line as the messages quote it.
        LoadCase{"NullByteInLine", std::string("1 x\0y\n", 6), "", LoadEnd::refused,
                 {"Unexpected line: 1 x", 1, "1 x", true}, "", 0},
        LoadCase{"SpanTooLong", "1 -30000000 -\n1 20000000 -\n", "   1 -30000000 0 -\n   1 20000000 0 -\n",
                 LoadEnd::refused,
                 {"Events too far apart on channel 1: with the start at 0 they span more than 48806446 ms (about 13.5 "
                  "hours), which one channel cannot hold: 1 20000000 -\n",
                  2, "1 20000000 -", true},
                 "", 0},
        // A line is read whole up to a megabyte, and not read on past it:
        // the message places it.
        LoadCase{"MegabyteLine", "#" + std::string((1 << 20) - 1, 'c') + "\n1 0 -",
                 "#" + std::string((1 << 20) - 1, 'c') + "\n   1        0 0 -\n", LoadEnd::whole, {}, "", 0},
        LoadCase{"EndlessLine", "1 0 -\n" + std::string((1 << 20) + 1, 'x'), "   1        0 0 -\n", LoadEnd::refused,
                 {"Line too long: line 2 has more than 1048576 bytes; a session's lines are far shorter", 2, "", false},
                 "", 0}),
    player_test::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Warnings, SessionLoad,
    testing::Values(
        LoadCase{"LaterLineCutsAnEarlierOne", "1 100 200+4/10\n1 50 -\n", "   1      100 0 200+4/10\n   1       50 0 -\n",
                 LoadEnd::whole, {},
                 "Warning: line 1 (1 100 200+4/10) never sounds: line 2 (1 50 -) replaces everything on channel 1 from "
                 "0:00.050\n",
                 4400},
        LoadCase{"AmplitudeHeld", "1 0 C3+3.5/140\n", "   1        0 0 C3+3.5/140\n", LoadEnd::whole, {},
                 "Warning: line 1 (1 0 C3+3.5/140): amplitude 140 % is above 100 %, played at 100 %\n", 0},
        LoadCase{"TooLoud", "1 0 200+4/60\n2 1000 300+4/60\n", "   1        0 0 200+4/60\n   2     1000 0 300+4/60\n",
                 LoadEnd::whole, {},
                 "Warning: channels add up to 120 % of full scale at 0:01.000; louder than 100 % wraps around into "
                 "noise\n",
                 44000}),
    player_test::CaseName());

// Without -q the echo places the refused line; under it, the line follows.
TEST(SessionLoadRefusal, TextPlacesTheLineOnlyWithoutEcho) {
    const Refusal quoted{"Unexpected line: 1 2\n", 3, "1 2", true};
    EXPECT_EQ(refusalText(quoted, true), "Unexpected line: 1 2\n");
    EXPECT_EQ(refusalText(quoted, false), "Unexpected line: 1 2\nline 3: 1 2");
    const Refusal engine{"Invalid line: bad", 7, "1 0 x", true};
    EXPECT_EQ(refusalText(engine, false), "Invalid line: bad\nline 7: 1 0 x");
    const Refusal recording{"Recording a.wav is empty: 1 0 a.wav/20\n", 2, "1 0 a.wav/20", false};
    EXPECT_EQ(refusalText(recording, false), recording.message);
}

// A source that fails after its first bytes: what was loaded stays, and the
// outcome says that the session is not whole, rather than passing for it.
TEST(SessionLoadRefusal, FailedReadIsNotTheEnd) {
    struct FailingSource : std::streambuf {
        std::string text = "1 0 200+4/10\n1 100";
        bool handed = false;
        int_type underflow() override {
            if (handed) throw std::runtime_error("device gone");
            handed = true;
            setg(text.data(), text.data(), text.data() + text.size());
            return traits_type::to_int_type(text[0]);
        }
    } source;
    tono_ctx* ctx = tono_init(44100);
    std::string echo;
    SessionLoadOptions options;
    options.echo = [&echo](std::string_view text) { echo.append(text); };
    const SessionOutcome outcome = loadSession(ctx, &source, options);
    tono_term(ctx);
    EXPECT_EQ(outcome.end, LoadEnd::readFailed);
    EXPECT_EQ(echo, "   1        0 0 200+4/10\n");
}

// A front end without files supplies the recordings by name; each is asked
// for once, however many lines name it.
TEST(SessionLoadRecordings, SuppliedByNameOnce) {
    static const std::vector<int16_t> frames(4410, 1000);
    std::vector<std::string> asked;
    const RecordingSupplier supplier = [&asked](const std::string& name, const std::string&) {
        asked.push_back(name);
        SuppliedRecording supplied;
        supplied.samples = frames.data();
        supplied.frames = static_cast<int32_t>(frames.size());
        supplied.channels = 1;
        return supplied;
    };
    const Loaded loaded = load("1 0 waves.flac/30\n2 0 rain.WAV/20\n1 500 ~waves.flac/10\n", supplier);
    EXPECT_EQ(loaded.outcome.end, LoadEnd::whole);
    EXPECT_EQ(asked, (std::vector<std::string>{"waves.flac", "rain.WAV"}));
    EXPECT_EQ(loaded.outcome.recordings, asked);
}

TEST(SessionLoadRecordings, RefusalOfTheSupplierEndsLoading) {
    const RecordingSupplier supplier = [](const std::string& name, const std::string& line) {
        SuppliedRecording supplied;
        supplied.refusal = "Can't open recording " + name + ": gone: " + line;
        return supplied;
    };
    const Loaded loaded = load("1 0 -\n1 10 gone.ogg/30\n1 20 -\n", supplier);
    ASSERT_EQ(loaded.outcome.end, LoadEnd::refused);
    EXPECT_EQ(loaded.outcome.refusal.message, "Can't open recording gone.ogg: gone: 1 10 gone.ogg/30\n");
    EXPECT_EQ(loaded.outcome.refusal.number, 2);
    EXPECT_FALSE(loaded.outcome.refusal.unplaced);
    EXPECT_EQ(loaded.echo, "   1        0 0 -\n   1       10 0 gone.ogg/30\n");
}


// Each warning names the line a front end marks: the line that never sounds
// or plays otherwise, the one its text begins with; the count of the rest
// names none. The texts are the player's, in its order.
TEST(SessionLoadWarnings, EachNamesTheLineItBeginsWith) {
    std::string session = "# twelve lines cut away, then twelve held\n";
    for (int i = 0; i < 12; ++i) session += "1 " + std::to_string(1000 + i) + " 200/10\n";
    session += "1 0 -\n";
    for (int i = 0; i < 12; ++i) session += std::to_string(2 + i) + " 0 200/" + std::to_string(101 + i) + "\n";
    tono_ctx* ctx = tono_init(44100);
    const SessionOutcome outcome = loadSession(ctx, session, {});
    tono_term(ctx);
    ASSERT_EQ(outcome.end, LoadEnd::whole);

    struct Kind {
        std::vector<LineWarning> lines;
        std::vector<std::string> texts;
        int64_t firstLine;
    };
    for (const Kind& kind : {Kind{outcome.cuts.lineWarnings(), outcome.cuts.warnings(), 2},
                             Kind{outcome.clamps.lineWarnings(), outcome.clamps.warnings(), 15}}) {
        ASSERT_EQ(kind.lines.size(), 11u);
        for (std::size_t i = 0; i < kind.lines.size(); ++i) {
            const LineWarning& warning = kind.lines[i];
            EXPECT_EQ(warning.text, kind.texts[i]);
            const int64_t named = i < 10 ? kind.firstLine + static_cast<int64_t>(i) : 0;
            EXPECT_EQ(warning.line, named) << warning.text;
            if (named != 0) {
                EXPECT_EQ(warning.text.rfind("Warning: line " + std::to_string(named) + " (", 0), 0u);
            }
        }
        EXPECT_NE(kind.lines.back().text.find("2 more lines"), std::string::npos) << kind.lines.back().text;
    }
}

}  // namespace
}  // namespace player
