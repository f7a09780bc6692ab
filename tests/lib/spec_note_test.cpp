// What a text plays otherwise than it reads: the engine's own limits, told
// for the text that tono_set would schedule, and nothing for a text that
// plays as written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "zoverar.h"

namespace zoverar::testing {
namespace {

struct NoteCase {
    const char* name;
    const char* spec;
    const char* note;  // null for none
};

void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class SpecNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(SpecNote, TellsWhatIsPlayedInstead) {
    tono_ctx* ctx = tono_init(44100);
    char* note = tono_spec_note(ctx, GetParam().spec);
    if (GetParam().note == nullptr)
        EXPECT_EQ(note, nullptr) << note;
    else
        EXPECT_STREQ(note, GetParam().note);
    std::free(note);
    // Nothing is scheduled.
    tono_schedule_view* view = tono_view(ctx);
    EXPECT_EQ(view->count, 0);
    tono_view_free(view);
    tono_term(ctx);
}

constexpr const char* loud = "amplitude 200 % is above 100 %, played at 100 %";
constexpr const char* high = "carrier 22050 Hz is at or beyond half the sampling rate, played at 22050 Hz (no audible tone)";

INSTANTIATE_TEST_SUITE_P(
    Texts, SpecNote,
    ::testing::Values(
        NoteCase{"NoiseAboveFullScale", "pink/200", loud}, NoteCase{"NoiseAtFullScale", "brown/100", nullptr},
        // The first step past 100 % that the conversion cannot hold.
        NoteCase{"NoiseJustAbove", "white/100.0000001",
                 "amplitude 100.0000001 % is above 100 %, played at 100 %"},
        NoteCase{"ToneAboveFullScale", "200+10/200", loud},
        NoteCase{"ToneBelowSilence", "200/-5", "amplitude -5 % is below 0, played at 0 % (silent)"},
        NoteCase{"CarrierAtHalfTheRate", "22050/10", high}, NoteCase{"CarrierJustBelow", "22049.99/10", nullptr},
        NoteCase{"NegativeCarrierBeyond", "-30000+4/10",
                 "carrier -30000 Hz is at or beyond half the sampling rate, played at -22050 Hz (no audible tone)"},
        NoteCase{"PulseCarrierBeyondAndTooLoud", "m200@4/150",
                 "carrier 850544.0206 Hz is at or beyond half the sampling rate, played at 22050 Hz (no audible "
                 "tone); amplitude 150 % is above 100 %, played at 100 %"},
        NoteCase{"PulseRateZero", "200@0/10",
                 "pulse rate 0 Hz never pulses: the tone holds its pulse's loudness (silent unless a pulse plays "
                 "before it)"},
        NoteCase{"PulseRateBeyond", "200@100000/10",
                 "pulse rate 100000 Hz is at or beyond half the sampling rate, played at 22050 Hz (a buzz, not "
                 "pulses)"},
        NoteCase{"PulseAsWritten", "A3@4/30", nullptr}, NoteCase{"NegativePulseRatePulses", "200@-4/10", nullptr},
        NoteCase{"Silence", "-", nullptr}, NoteCase{"ToneAsWritten", "200+10/50", nullptr},
        // Refused texts are tono_set's to answer.
        NoteCase{"BadTone", "200+10/", nullptr}, NoteCase{"BadPulse", "200@/500", nullptr},
        NoteCase{"NoType", "x/500", nullptr}, NoteCase{"Null", nullptr, nullptr}));

// A recording's text is the recording voice's alone, whether the context
// holds the recording or not: its amplitude is held as every kind's is.
TEST(SpecNote, RecordingTextsAreNotedByTheRecordingVoice) {
    tono_ctx* ctx = tono_init(44100);
    const int16_t frames[4] = {100, -100, 200, -200};
    ASSERT_EQ(tono_recording(ctx, "bed.wav", frames, 2, 2), nullptr);
    const NoteCase cases[] = {
        {"Given", "bed.wav/40", nullptr},
        {"GivenTooLoud", "bed.wav/140", "amplitude 140 % is above 100 %, played at 100 %"},
        {"NotGiven", "other.flac/150", "amplitude 150 % is above 100 %, played at 100 %"},
        {"BadAmplitude", "bed.wav/x", nullptr},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        char* note = tono_spec_note(ctx, c.spec);
        if (c.note == nullptr)
            EXPECT_EQ(note, nullptr) << note;
        else
            EXPECT_STREQ(note, c.note);
        std::free(note);
    }
    tono_term(ctx);
}

}  // namespace
}  // namespace zoverar::testing
