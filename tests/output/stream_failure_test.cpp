// The live-output module's failures, against the scripted stand-in for
// PortAudio: the text of each failing stage and what it leaves behind.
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

// The stream opened in a case, as PortAudio holds it afterwards.
enum class Left { noStream, stopped, running };

Left streamLeft() {
    if (fake_pa::streams().empty()) return Left::noStream;
    const fake_pa::Stream& s = fake_pa::streams().back();
    if (!s.open) return Left::noStream;
    return s.running ? Left::running : Left::stopped;
}

bool failsInStop(Call call) { return call == Call::stop || call == Call::close || call == Call::terminate; }

struct FailureCase {
    const char* name;
    Call failing;
    PaError code;
    const char* text;
    int initializations;  // PortAudio initialized afterwards (1) or not (0)
    int quiet;            // the host's diagnostics still quieted (1) or given back (0)
    Left stream;
    bool kept;  // the module still holds the stream: the next stop acts on it
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailingStage : public ScriptedPortAudio, public ::testing::WithParamInterface<FailureCase> {};

// The first three fail in tono_pa_start, the others in tono_pa_stop after a
// good start. No failure undoes what succeeded before it, except a failed
// start: a stream that never ran is closed and PortAudio terminated again.
const FailureCase failureCases[] = {
    {"Initialize", Call::initialize, paInsufficientMemory,
     "PortAudio initialization error: scripted failure -9992\n", 0, 0, Left::noStream, false},
    {"Open", Call::open, paInvalidSampleRate, "Audio stream open error: scripted failure -9997\n", 1, 1,
     Left::noStream, false},
    {"Start", Call::start, paDeviceUnavailable, "Audio stream start error: scripted failure -9985\n", 0, 0,
     Left::noStream, false},
    {"Stop", Call::stop, paTimedOut, "Audio stream stop error: scripted failure -9987\n", 1, 1, Left::running, true},
    {"Close", Call::close, paBadStreamPtr, "Audio stream close error: scripted failure -9988\n", 1, 1, Left::stopped,
     true},
    {"Terminate", Call::terminate, paInternalError, "Audio stream termination error: scripted failure -9986\n", 1, 0,
     Left::noStream, false},
};

TEST_P(FailingStage, ReturnsItsTextAndLeavesWhatTheStagesBeforeItDid) {
    const FailureCase& c = GetParam();
    std::optional<std::string> text;
    if (failsInStop(c.failing)) {
        ASSERT_EQ(taken(tono_pa_start(first)), std::nullopt);
        fake_pa::fail(c.failing, c.code);
        text = taken(tono_pa_stop());
    } else {
        fake_pa::fail(c.failing, c.code);
        text = taken(tono_pa_start(first));
    }
    EXPECT_EQ(text, std::string(c.text));
    EXPECT_EQ(fake_pa::initializations(), c.initializations);
    EXPECT_EQ(fake_pa::quietHolds(), c.quiet);
    EXPECT_EQ(streamLeft(), c.stream);

    // With PortAudio behaving again, a stop shows whether the module still
    // holds the stream.
    fake_pa::heal();
    const std::size_t mark = fake_pa::records().size();
    EXPECT_EQ(taken(tono_pa_stop()), std::nullopt);
    if (c.kept) {
        ASSERT_GT(fake_pa::records().size(), mark);
        EXPECT_EQ(fake_pa::records()[mark].call, Call::stop);
        EXPECT_EQ(fake_pa::records()[mark].stream, &fake_pa::streams().back());
    } else {
        EXPECT_EQ(callsSince(mark), Calls{});
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, FailingStage, ::testing::ValuesIn(failureCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct OldStopCase {
    const char* name;
    Call failing;
    const char* text;
    Calls calls;  // made by the second start
};

void PrintTo(const OldStopCase& c, std::ostream* os) { *os << c.name; }

class StartWhileOldStopFails : public ScriptedPortAudio, public ::testing::WithParamInterface<OldStopCase> {};

TEST_P(StartWhileOldStopFails, ReturnsTheStopsTextAndOpensNothingNew) {
    const OldStopCase& c = GetParam();
    ASSERT_EQ(taken(tono_pa_start(first)), std::nullopt);
    fake_pa::fail(c.failing, paUnanticipatedHostError);
    const std::size_t mark = fake_pa::records().size();

    EXPECT_EQ(taken(tono_pa_start(second)), std::string(c.text));
    EXPECT_EQ(callsSince(mark), c.calls);
    EXPECT_EQ(fake_pa::streams().size(), 1u);
    EXPECT_EQ(fake_pa::initializations(), 1);

    // The old stream is still the module's.
    fake_pa::heal();
    const std::size_t again = fake_pa::records().size();
    EXPECT_EQ(taken(tono_pa_stop()), std::nullopt);
    ASSERT_GT(fake_pa::records().size(), again);
    EXPECT_EQ(fake_pa::records()[again].stream, &fake_pa::streams().front());
}

INSTANTIATE_TEST_SUITE_P(Stages, StartWhileOldStopFails,
                         ::testing::Values(OldStopCase{"Stop", Call::stop,
                                                       "Audio stream stop error: scripted failure -9999\n",
                                                       {Call::stop}},
                                           OldStopCase{"Close", Call::close,
                                                       "Audio stream close error: scripted failure -9999\n",
                                                       {Call::stop, Call::close}}),
                         [](const auto& param) { return std::string(param.param.name); });

// The text is formatted into 1024 bytes: a longer one is cut at 1023
// characters, its line feed with it.
TEST_F(ScriptedPortAudio, ErrorTextIsCutAt1023Characters) {
    fake_pa::fail(Call::open, fake_pa::longTextCode);
    const std::optional<std::string> text = taken(tono_pa_start(first));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, ("Audio stream open error: " + std::string(fake_pa::longText())).substr(0, 1023));
}

}  // namespace
}  // namespace out_portaudio_test
