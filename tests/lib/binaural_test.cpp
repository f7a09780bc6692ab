// The binaural beat voice: reading spec texts, rendering frames,
// sliding, hand-over and off-duplicates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

#include "binaural.h"
#include "zoverar.h"

namespace zoverar {
namespace {

// Every field of a binaural record, header included, so that records
// compare field by field and their padding takes no part.
auto fields(const bin_voice& v) {
    // A field added to bin_voice must be listed here as well, or the tests that compare whole
    // records stop noticing changes to it.
    return std::tuple(v.next, v.prev, v.time, v.off, v.type, v.channel, v.phase_l, v.phase_r, v.carrier,
                      v.beat, v.carrier_frac, v.beat_frac, v.amp, v.carrier_inc, v.beat_inc,
                      v.amp_inc);
}

// Every expected number below rests on the 44100 rate set here: a phase is a 32-bit turn, so 1 Hz
// advances it by 2^32 / 44100, about 97391.55 per frame, and 200 Hz by 19478310 after rounding.
class BinauralTest : public ::testing::Test {
protected:
    void SetUp() override { ctx = tono_init(44100); }
    void TearDown() override {
        // These voices are never put on a channel, so ending the context would not reach them;
        // they are ended one by one first, while the context they were made from still exists.
        for (voice* v : made) bin_term(v);
        tono_term(ctx);
    }

    // A voice from `spec` at `time`, released at the end of the test.
    bin_voice* make(const char* spec, int32_t time = 0, int off = 0) {
        char* message = nullptr;
        voice* v = bin_init(ctx, spec, &message);
        EXPECT_EQ(message, nullptr) << message;
        std::free(message);
        if (v == nullptr) return nullptr;
        // bin_init leaves the header zero; time and off matter to bin_slide, which takes its
        // length from the two voices' times.
        v->time = time;
        v->off = off;
        v->type = &voice_types[BINAURAL_ROW];
        made.push_back(v);
        return static_cast<bin_voice*>(v);
    }

    tono_ctx* ctx = nullptr;
    std::vector<voice*> made;
};

// The beat is stored as half the spec's difference, since one ear gets carrier plus beat and the
// other carrier minus beat: "200+10" gives 5 Hz, 5 * 97391.55 = 486958. The amplitude is a share
// of 0xFFFFFFFF rounded down, so 10 percent is 429496729.
struct SpecCase {
    const char* spec;
    int32_t carrier;
    int32_t beat;
    uint32_t amp;
};

// googletest finds this overload by argument lookup and shows the spec in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const SpecCase& c, std::ostream* os) { *os << "'" << c.spec << "'"; }

class SpecConversionTest : public BinauralTest, public ::testing::WithParamInterface<SpecCase> {};

TEST_P(SpecConversionTest, SetsCarrierBeatAndAmplitudeOnly) {
    const bin_voice* v = make(GetParam().spec);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->carrier, GetParam().carrier);
    EXPECT_EQ(v->beat, GetParam().beat);
    EXPECT_EQ(v->amp, GetParam().amp);
    // Work on a copy: clear what the spec may set and what make() wrote, then anything left over
    // shows up as a difference from a zeroed record.
    bin_voice rest = *v;
    rest.carrier = rest.beat = 0;
    rest.amp = 0;
    rest.time = 0;  // the header is the test's
    rest.type = nullptr;
    const bin_voice zero{};
    EXPECT_EQ(fields(rest), fields(zero)) << "every other field must be zero";
}

// Values out of range are clamped, not wrapped: 22050 Hz would be 2^31 and becomes 0x7FFFFFFF,
// negative carriers and beats stop at -2147483647, and amplitudes stay between 0 and 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Specs, SpecConversionTest,
    ::testing::Values(SpecCase{"-", 0, 0, 0}, SpecCase{" -", 0, 0, 0}, SpecCase{"200/50", 19478310, 0, 0x7FFFFFFF},
                      SpecCase{"200+10/50", 19478310, 486958, 0x7FFFFFFF},
                      SpecCase{"200-10/50", 19478310, -486958, 0x7FFFFFFF},
                      SpecCase{"A4/100", 42852281, 0, 0xFFFFFFFF}, SpecCase{"-200/50", -19478310, 0, 0x7FFFFFFF},
                      SpecCase{"A4+4/20", 42852281, 194783, 858993459},
                      SpecCase{" 200 + 10 / 50", 19478310, 486958, 0x7FFFFFFF},
                      SpecCase{"200/1", 19478310, 0, 0x028F5C28}, SpecCase{"200/150", 19478310, 0, 0xFFFFFFFF},
                      SpecCase{"200/-5", 19478310, 0, 0}, SpecCase{"22050/10", 0x7FFFFFFF, 0, 429496729},
                      SpecCase{"1e30-1e30/0", 0x7FFFFFFF, -2147483647, 0},
                      SpecCase{"-1e30/0", -2147483647, 0, 0}, SpecCase{"200/1e999", 19478310, 0, 0xFFFFFFFF}));

// A null voice has two meanings: with a message the text is a faulty binaural spec, without one it
// is not a binaural spec at all. Blanks are accepted before and between the parts, but not after
// the amplitude.
TEST_F(BinauralTest, BadAndForeignSpecTextsAreToldApart) {
    // A carrier, a beat and then "@" is still a binaural text gone wrong.
    const char* bad[] = {"200 10/50", "200+/50", "200+10", "200+10/50 ", "200/50x", "A4", "200+10@4/50"};
    for (const char* spec : bad) {
        char* message = nullptr;
        EXPECT_EQ(bin_init(ctx, spec, &message), nullptr) << spec;
        EXPECT_STREQ(message, "Bad binaural beat spec, expecting /<amp> at end") << spec;
        std::free(message);
    }
    // A carrier followed by "@" belongs to the isochronic pulses, well
    // formed or not.
    const char* foreign[] = {"x/50", "", "  ", "a4/50", "--", "200@10/40", "A3 @6/30", "200@/40", "200@"};
    for (const char* spec : foreign) {
        char* message = reinterpret_cast<char*>(1);  // must be cleared on entry
        EXPECT_EQ(bin_init(ctx, spec, &message), nullptr) << spec;
        EXPECT_EQ(message, nullptr) << spec;
    }
}

// The phases move before the sample is read, so the first frame is not silent. From zero, the left
// phase becomes 19478310 + 486958 = 0x0130A554 and the right 19478310 - 486958 = 0x0121C8F8.
TEST_F(BinauralTest, FirstFrameFromZeroPhases) {
    bin_voice* v = make("200+10/50");
    int32_t mix[2] = {0, 0};
    bin_gen(v, 1, mix);
    EXPECT_EQ(v->phase_l, 0x0130A554u);
    EXPECT_EQ(v->phase_r, 0x0121C8F8u);
    EXPECT_EQ(mix[0], 31340321);
    EXPECT_EQ(mix[1], 29813547);
    bin_gen(v, 1, mix);  // adds, never overwrites
    // So early in the sine the second sample is about twice the first, so a sum comes to about
    // three times it, while overwriting would leave only about two.
    EXPECT_GT(mix[0], 31340321 * 2);
}

TEST_F(BinauralTest, SlideBetweenTwoVoicesMeetsTheTargetWithoutPassingIt) {
    bin_voice* from = make("200+10/50", 0);
    bin_voice* to = make("300+4/10", 44100);
    bin_slide(from, to);
    // Carrier and beat steps carry 16 fraction bits: (29217465 - 19478310) * 65536 / 44100 =
    // 14473135. The amplitude step has none: -1717986918 / 44100 is about -38956.6 and is kept as
    // -38956.
    EXPECT_EQ(from->carrier_inc, 14473135);
    EXPECT_EQ(from->beat_inc, -434195);
    EXPECT_EQ(from->amp_inc, -38956);

    std::vector<int32_t> mix(2 * 44100);
    bin_gen(from, 44100, mix.data());
    // The shortened amplitude step leaves the voice 429524047 - 429496729 = 27318 above its target
    // after the full 44100 frames. The carrier ends within one unit below its own, with the
    // remainder in carrier_frac.
    EXPECT_EQ(from->carrier, 29217464);
    EXPECT_EQ(from->carrier_frac, 0xDE7C);
    EXPECT_EQ(from->amp, 429524047u);
    EXPECT_GT(from->amp, to->amp);
    EXPECT_EQ(to->amp, 429496729u);
    EXPECT_EQ(to->carrier, 29217465);
}

TEST_F(BinauralTest, SlidesWithASilenceMoveTheAmplitudeOnly) {
    bin_voice* target = make("300+4/10", 44100);
    auto* dup = static_cast<bin_voice*>(bin_offdup(ctx, target));
    made.push_back(dup);
    // The duplicate copied the target's time, 44100; without this reset the slide would have no
    // length.
    dup->time = 0;
    dup->off = 1;
    bin_slide(dup, target);
    EXPECT_EQ(dup->carrier_inc, 0);
    EXPECT_EQ(dup->beat_inc, 0);
    EXPECT_EQ(dup->amp_inc, 9739);

    bin_voice* sounding = make("200+10/50", 0);
    bin_voice* silence = make("-", 44100, 1);
    bin_slide(sounding, silence);
    // The silence has carrier 0, so a plain difference would drag the pitch down from 200 Hz
    // during the fade; the steps must stay zero although the carriers differ.
    EXPECT_EQ(sounding->carrier_inc, 0);
    EXPECT_EQ(sounding->beat_inc, 0);
    EXPECT_EQ(sounding->amp_inc, -48695);
}

// Over a single frame the quotients pass 32 bits. A rising carrier step stops at 0x7FFF0000, below
// the 2147483647 that limits the amplitude step.
TEST_F(BinauralTest, OneFrameSlideSaturatesAndCapsItsSteps) {
    bin_voice* from = make("0/0", 0);
    bin_voice* to = make("30000-50000/100", 1);
    bin_slide(from, to);
    EXPECT_EQ(from->carrier_inc, 0x7FFF0000);
    EXPECT_EQ(from->beat_inc, -2147483647);
    EXPECT_EQ(from->amp_inc, 2147483647);
}

TEST_F(BinauralTest, SlidesOfNoOrNegativeLengthCompleteWithoutFault) {
    const struct {
        const char* from;
        const char* to;
        int32_t length;
        int32_t carrier_inc, amp_inc;
    } cases[] = {
        {"200/50", "200/50", 0, 0, 0},                     // nothing over nothing: no step
        {"200/50", "300/10", 0, 0x7FFF0000, -2147483647},  // infinite quotients saturate
        {"300/10", "200/50", 0, -2147483647, 2147483647},
        {"200/50", "300/10", -10, -2147483647, 171798692},  // backwards: signs flip, still saturated
    };
    // Both voices start near time 100, so the length is exactly c.length. In the last case the
    // amplitude still fits, -1717986918 / -10 rounding to 171798692, while the carrier step passes
    // the limit.
    for (const auto& c : cases) {
        bin_voice* from = make(c.from, 100);
        bin_voice* to = make(c.to, 100 + c.length);
        bin_slide(from, to);
        EXPECT_EQ(from->carrier_inc, c.carrier_inc) << c.from << " to " << c.to << " over " << c.length;
        EXPECT_EQ(from->amp_inc, c.amp_inc) << c.from << " to " << c.to << " over " << c.length;
    }
}

TEST_F(BinauralTest, SlideWithNullClearsTheStepsOnly) {
    bin_voice* from = make("200+10/50", 0);
    bin_voice* to = make("300+4/10", 44100);
    bin_slide(from, to);
    int32_t mix[2 * 10] = {};
    // Ten frames of sliding give phases and fractions nonzero values, so clearing them by mistake
    // would be seen.
    bin_gen(from, 10, mix);
    const bin_voice before = *from;
    bin_slide(from, nullptr);
    bin_voice expected = before;
    expected.carrier_inc = expected.beat_inc = expected.amp_inc = 0;
    EXPECT_EQ(fields(*from), fields(expected));
}

TEST_F(BinauralTest, XferHandsOverThePhasesOnly) {
    bin_voice* from = make("200+10/50");
    bin_voice* to = make("300+4/10", 10);
    // This gives the receiver steps of its own, so that a hand-over which also copied or cleared
    // them would fail the comparison.
    bin_slide(to, from);
    int32_t mix[2 * 3] = {};
    bin_gen(from, 3, mix);
    bin_voice expected = *to;
    expected.phase_l = from->phase_l;
    expected.phase_r = from->phase_r;
    bin_xfer(from, to);
    EXPECT_EQ(fields(*to), fields(expected));
}

TEST_F(BinauralTest, OffDuplicateCopiesEverythingButTheAmplitude) {
    bin_voice* v = make("300+4/10", 77);
    // Any non-null link will do: it shows that the header is copied too.
    v->next = v;
    int32_t mix[2 * 3] = {};
    bin_gen(v, 3, mix);
    auto* dup = static_cast<bin_voice*>(bin_offdup(ctx, v));
    made.push_back(dup);
    bin_voice expected = *v;
    expected.amp = 0;
    EXPECT_EQ(fields(*dup), fields(expected));
    // The link served only the comparison; it is cut in both records before TearDown ends them.
    v->next = nullptr;
    dup->next = nullptr;
}

}  // namespace
}  // namespace zoverar
