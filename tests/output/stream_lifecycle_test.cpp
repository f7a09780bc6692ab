// The live-output module's stream lifecycle, against the scripted stand-in
// for PortAudio: what each call asks of PortAudio, and in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fake_portaudio.h"
#include "out_portaudio.h"
#include "returned_text.h"
#include "scripted_fixture.h"

namespace out_portaudio_test {
namespace {

using fake_pa::Call;
using Calls = std::vector<Call>;

TEST_F(ScriptedPortAudio, StopWithNoStreamReturnsNoTextAndCallsNothing) {
    EXPECT_EQ(taken(tono_pa_stop()), std::nullopt);
    EXPECT_TRUE(fake_pa::calls().empty());
}

// Two stops in a row must leave a single stop, close and terminate in the record, so the second
// one has to find no stream held.
TEST_F(ScriptedPortAudio, StopEndsTheStreamAndPortAudioOnceAndASecondStopDoesNothing) {
    ASSERT_EQ(taken(tono_pa_start(first)), std::nullopt);
    EXPECT_EQ(fake_pa::quietHolds(), 1) << "while PortAudio is initialized";
    EXPECT_EQ(taken(tono_pa_stop()), std::nullopt);
    EXPECT_EQ(taken(tono_pa_stop()), std::nullopt);
    EXPECT_EQ(fake_pa::quietHolds(), 0) << "once it is terminated";

    EXPECT_EQ(fake_pa::calls(),
              (Calls{Call::initialize, Call::open, Call::start, Call::stop, Call::close, Call::terminate}));
    const fake_pa::Stream& stream = fake_pa::streams().at(0);
    for (const fake_pa::Record& r : fake_pa::records()) {
        // Initialize and terminate concern the library as a whole, so only the other calls are
        // checked for the stream they were given, compared by address.
        if (r.call != Call::initialize && r.call != Call::terminate) {
            EXPECT_EQ(r.stream, &stream);
        }
    }
    EXPECT_FALSE(stream.open);
    EXPECT_EQ(fake_pa::initializations(), 0);
}

TEST_F(ScriptedPortAudio, OpensAnInterleaved16BitStereoOutputAtTheContextsRate) {
    // This context belongs to the test, not the fixture, and its rate has to reappear unchanged as
    // the stream's sampleRate.
    tono_ctx* slow = tono_init(22050);
    ASSERT_EQ(taken(tono_pa_start(slow)), std::nullopt);

    const fake_pa::Stream& stream = fake_pa::streams().at(0);
    EXPECT_EQ(stream.inputChannels, 0);
    EXPECT_EQ(stream.outputChannels, 2);
    EXPECT_EQ(stream.sampleFormat, paInt16);
    EXPECT_EQ(stream.sampleRate, 22050.0);
    EXPECT_EQ(stream.framesPerBuffer, paFramesPerBufferUnspecified);
    EXPECT_NE(stream.callback, nullptr);
    EXPECT_EQ(stream.userData, slow);
    EXPECT_TRUE(stream.running);

    // The stream holds this context as its userData, so it has to end before the context is freed.
    ASSERT_EQ(taken(tono_pa_stop()), std::nullopt);
    tono_term(slow);
}

// The callback fills exactly the frames that PortAudio asks for, whatever
// their number, and keeps the stream going. A context with no channels
// renders exact zeros, so every frame written shows against the marker.
TEST_F(ScriptedPortAudio, CallbackRendersExactlyTheFramesAskedForAndContinues) {
    ASSERT_EQ(taken(tono_pa_start(first)), std::nullopt);
    const fake_pa::Stream& stream = fake_pa::streams().at(0);
    const PaStreamCallbackTimeInfo timeInfo{1.0, 0.0, 1.5};

    // Any nonzero value would do, since the rendered samples are all zero.
    constexpr int16_t marker = 0x5A5A;
    constexpr unsigned long guardFrames = 16;
    int32_t clock = 0;
    // The sizes rise and fall on one stream, so each call has to go by its own count. The
    // context's clock must add them up: 1, 4098, 4398, 12590.
    for (unsigned long frames : {1UL, 4097UL, 300UL, 8192UL}) {
        SCOPED_TRACE(frames);
        // Two samples per frame, with guard frames behind them to catch writing past the end. For
        // 1 frame the buffer has 34 samples: 2 must become zero and 32 must keep the marker.
        std::vector<int16_t> buffer(2 * (frames + guardFrames), marker);
        // The underflow flag is passed on purpose: the callback must still return paContinue, as
        // any other result would end the stream.
        EXPECT_EQ(stream.callback(nullptr, buffer.data(), frames, &timeInfo, paOutputUnderflow, stream.userData),
                  paContinue);
        clock += static_cast<int32_t>(frames);
        EXPECT_EQ(tono_now(first), clock);
        const auto written = buffer.begin() + static_cast<std::ptrdiff_t>(2 * frames);
        EXPECT_EQ(std::count(buffer.begin(), written, int16_t{0}), static_cast<std::ptrdiff_t>(2 * frames));
        EXPECT_EQ(std::count(written, buffer.end(), marker), static_cast<std::ptrdiff_t>(2 * guardFrames));
    }
    // Rendering the first context must not move the clock of the other one.
    EXPECT_EQ(tono_now(second), 0);
}

// The old stream is fully ended, PortAudio's termination included, before the new one is opened.
// Initializations and quiet holds therefore finish at 1, not 2.
TEST_F(ScriptedPortAudio, StartWhilePlayingEndsTheOldStreamThenPlaysTheNewContext) {
    ASSERT_EQ(taken(tono_pa_start(first)), std::nullopt);
    ASSERT_EQ(taken(tono_pa_start(second)), std::nullopt);

    EXPECT_EQ(fake_pa::calls(), (Calls{Call::initialize, Call::open, Call::start, Call::stop, Call::close,
                                       Call::terminate, Call::initialize, Call::open, Call::start}));
    ASSERT_EQ(fake_pa::streams().size(), 2u);
    const fake_pa::Stream& old = fake_pa::streams()[0];
    const fake_pa::Stream& current = fake_pa::streams()[1];
    // Records 3 and 4 are the stop and the close, counted from 0 after initialize, open and start.
    EXPECT_EQ(fake_pa::records()[3].stream, &old);
    EXPECT_EQ(fake_pa::records()[4].stream, &old);
    EXPECT_FALSE(old.open);
    EXPECT_TRUE(current.running);
    EXPECT_EQ(fake_pa::initializations(), 1);
    EXPECT_EQ(fake_pa::quietHolds(), 1);

    // Room for 64 stereo frames, 128 samples. Only the second context's clock may advance, which
    // shows that the new stream renders the new context. The call passes no time info, so the
    // callback has to manage without it.
    std::vector<int16_t> buffer(2 * 64);
    current.callback(nullptr, buffer.data(), 64, nullptr, 0, current.userData);
    EXPECT_EQ(tono_now(second), 64);
    EXPECT_EQ(tono_now(first), 0);
}

}  // namespace
}  // namespace out_portaudio_test
