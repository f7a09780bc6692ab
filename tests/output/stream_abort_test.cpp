// Ending a stream at once, and ending it when PortAudio does not come back,
// against the scripted stand-in for PortAudio, which answers as the library
// does: a stream that is not running cannot be stopped again.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fake_portaudio.h"
#include "out_portaudio.h"
#include "returned_text.h"
#include "scripted_fixture.h"

namespace out_portaudio_test {
namespace {

using fake_pa::Call;
using Calls = std::vector<Call>;

bool allClosed() {
    for (const fake_pa::Stream& s : fake_pa::streams())
        if (s.open || s.running) return false;
    return true;
}

struct EndCase {
    const char* name;
    char* (*end)();
    Calls calls;          // made by the end of a playing stream
    int initializations;  // PortAudio initialized afterwards
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndAtOnce : public ScriptedPortAudio, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndAtOnce, DiscardsTheStreamAndTerminatesOnlyWhenAsked) {
    const EndCase& c = GetParam();
    EXPECT_EQ(taken(c.end()), std::nullopt) << "with no stream";
    EXPECT_EQ(fake_pa::calls(), Calls{});

    ASSERT_EQ(taken(tono_pa_start(first)), std::nullopt);
    const std::size_t mark = fake_pa::records().size();
    EXPECT_EQ(taken(c.end()), std::nullopt);
    EXPECT_EQ(callsSince(mark), c.calls);
    EXPECT_EQ(fake_pa::records()[mark].stream, &fake_pa::streams().front());
    EXPECT_TRUE(allClosed());
    EXPECT_EQ(fake_pa::initializations(), c.initializations);

    // The module holds nothing any more, and plays again.
    const std::size_t again = fake_pa::records().size();
    EXPECT_EQ(taken(c.end()), std::nullopt);
    EXPECT_EQ(taken(tono_pa_stop()), std::nullopt);
    EXPECT_EQ(callsSince(again), Calls{});
    EXPECT_EQ(taken(tono_pa_start(second)), std::nullopt);
    EXPECT_TRUE(fake_pa::streams().back().running);
}

INSTANTIATE_TEST_SUITE_P(Ends, EndAtOnce,
                         ::testing::Values(EndCase{"Abort", tono_pa_abort, {Call::abort, Call::close, Call::terminate}, 0},
                                           EndCase{"Abandon", tono_pa_abandon, {Call::abort, Call::close}, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

struct AbortFailureCase {
    const char* name;
    Call failing;
    const char* text;
    Calls calls;
    bool kept;  // the module still holds the stream
};

void PrintTo(const AbortFailureCase& c, std::ostream* os) { *os << c.name; }

class AbortFailing : public ScriptedPortAudio, public ::testing::WithParamInterface<AbortFailureCase> {};

// A failed abort still closes the stream: closing discards what is left to
// play. A failed close keeps the stream, and a later stop finishes the work.
TEST_P(AbortFailing, ReturnsTheFirstFailureAndClosesWhatItCan) {
    const AbortFailureCase& c = GetParam();
    ASSERT_EQ(taken(tono_pa_start(first)), std::nullopt);
    fake_pa::fail(c.failing, paInternalError);
    const std::size_t mark = fake_pa::records().size();
    EXPECT_EQ(taken(tono_pa_abort()), std::string(c.text));
    EXPECT_EQ(callsSince(mark), c.calls);

    fake_pa::heal();
    const std::size_t again = fake_pa::records().size();
    EXPECT_EQ(taken(tono_pa_stop()), std::nullopt);
    EXPECT_EQ(callsSince(again), c.kept ? (Calls{Call::stop, Call::close, Call::terminate}) : Calls{});
    EXPECT_TRUE(allClosed());
    EXPECT_EQ(fake_pa::initializations(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, AbortFailing,
    ::testing::Values(AbortFailureCase{"Abort", Call::abort, "Audio stream abort error: scripted failure -9986\n",
                                       {Call::abort, Call::close, Call::terminate}, false},
                      AbortFailureCase{"Close", Call::close, "Audio stream close error: scripted failure -9986\n",
                                       {Call::abort, Call::close}, true}),
    [](const auto& param) { return std::string(param.param.name); });

// A start that fails leaves nothing that jams the module, even when the
// stream that never ran cannot be closed at once.
class FailedStart : public ScriptedPortAudio, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedStart, TheNextStartPlaysAndItsStopEndsEverything) {
    const bool closeFailsToo = GetParam();
    fake_pa::fail(Call::start, paDeviceUnavailable);
    if (closeFailsToo) fake_pa::fail(Call::close, paInternalError);
    EXPECT_EQ(taken(tono_pa_start(first)), std::string("Audio stream start error: scripted failure -9985\n"));
    EXPECT_EQ(fake_pa::calls(), closeFailsToo ? (Calls{Call::initialize, Call::open, Call::start, Call::close})
                                              : (Calls{Call::initialize, Call::open, Call::start, Call::close,
                                                       Call::terminate}));

    fake_pa::heal();
    ASSERT_EQ(taken(tono_pa_start(second)), std::nullopt);
    EXPECT_TRUE(fake_pa::streams().back().running);
    EXPECT_EQ(fake_pa::streams().back().userData, second);
    EXPECT_EQ(taken(tono_pa_stop()), std::nullopt);
    EXPECT_TRUE(allClosed());
    EXPECT_EQ(fake_pa::initializations(), 0);
}

INSTANTIATE_TEST_SUITE_P(Close, FailedStart, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "AlsoFails" : "Works"; });

struct HangCase {
    const char* name;
    char* (*end)();
    Call hanging;
    const char* text;
    Calls rest;  // what the stuck teardown does once PortAudio comes back
};

void PrintTo(const HangCase& c, std::ostream* os) { *os << c.name; }

class PortAudioHangs : public ScriptedPortAudio, public ::testing::WithParamInterface<HangCase> {
protected:
    ~PortAudioHangs() override { fake_pa::release(); }
};

// A teardown that does not come back keeps the stream the module's: every
// later end, and the start that would open a second stream, waits for that
// same work and returns its text, calling nothing, until PortAudio comes
// back and the work has ended the stream. The stand-in answers a timed-out
// wait with "scripted failure -9987".
TEST_P(PortAudioHangs, TheStreamStaysTheModulesUntilTheWorkUnderWayHasEndedIt) {
    const HangCase& c = GetParam();
    ASSERT_EQ(taken(tono_pa_start(first)), std::nullopt);
    fake_pa::hangIn(c.hanging);
    EXPECT_EQ(taken(c.end()), std::string(c.text));
    EXPECT_TRUE(fake_pa::blocked());

    const std::size_t mark = fake_pa::records().size();
    EXPECT_EQ(taken(c.end()), std::string(c.text)) << "a second end";
    EXPECT_EQ(taken(tono_pa_start(second)), std::string(c.text)) << "a start";
    EXPECT_EQ(callsSince(mark), Calls{});
    EXPECT_EQ(fake_pa::streams().size(), 1u);
    EXPECT_EQ(fake_pa::quietHolds(), 1);

    fake_pa::release();
    EXPECT_EQ(taken(tono_pa_stop()), std::nullopt);
    EXPECT_EQ(callsSince(mark), c.rest);
    EXPECT_TRUE(allClosed());
    EXPECT_EQ(fake_pa::initializations(), 0);
    EXPECT_EQ(fake_pa::quietHolds(), 0);

    ASSERT_EQ(taken(tono_pa_start(second)), std::nullopt);
    EXPECT_TRUE(fake_pa::streams().back().running);
    EXPECT_EQ(fake_pa::streams().back().userData, second);
    EXPECT_EQ(fake_pa::initializations(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, PortAudioHangs,
    ::testing::Values(HangCase{"StopInStop", tono_pa_stop, Call::stop,
                               "Audio stream stop error: scripted failure -9987\n", {Call::close, Call::terminate}},
                      HangCase{"AbortInAbort", tono_pa_abort, Call::abort,
                               "Audio stream abort error: scripted failure -9987\n", {Call::close, Call::terminate}},
                      HangCase{"AbortInTerminate", tono_pa_abort, Call::terminate,
                               "Audio stream termination error: scripted failure -9987\n", {}}),
    [](const auto& param) { return std::string(param.param.name); });

// A stop that gave up waiting and whose work then failed: the next stop
// returns that failure and keeps the stream, which still plays; the one
// after it stops the stream afresh.
TEST_F(ScriptedPortAudio, AStopThatTimedOutAndThenFailedIsTriedAfresh) {
    ASSERT_EQ(taken(tono_pa_start(first)), std::nullopt);
    fake_pa::fail(Call::stop, paInternalError);
    fake_pa::hangIn(Call::stop);
    EXPECT_EQ(taken(tono_pa_stop()), std::string("Audio stream stop error: scripted failure -9987\n"));
    fake_pa::release();
    EXPECT_EQ(taken(tono_pa_stop()), std::string("Audio stream stop error: scripted failure -9986\n"));
    EXPECT_TRUE(fake_pa::streams().back().running);

    fake_pa::heal();
    const std::size_t mark = fake_pa::records().size();
    EXPECT_EQ(taken(tono_pa_stop()), std::nullopt);
    EXPECT_EQ(callsSince(mark), (Calls{Call::stop, Call::close, Call::terminate}));
    EXPECT_TRUE(allClosed());
    EXPECT_EQ(fake_pa::quietHolds(), 0);
}

}  // namespace
}  // namespace out_portaudio_test
