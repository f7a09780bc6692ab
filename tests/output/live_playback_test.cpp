// Live playback through PortAudio itself, on a default device that the
// sound-library configuration points at a file or at nothing.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "alsa_config.h"
#include "child_process.h"
#include "clock_wait.h"
#include "out_portaudio.h"
#include "portaudio_text.h"
#include "raw_frames.h"
#include "reference_render.h"
#include "returned_text.h"
#include "sound_library_errors.h"
#include "stalling_reader.h"
#include "temp_dir.h"

namespace out_portaudio_test {
namespace {

using test_support::ChildResult;
using test_support::runChild;
using test_support::TempDir;
using test_support::withEnvironment;

// The default device of this process writes what it plays into a file.
class FileDevice : public ::testing::Test {
protected:
    FileDevice() {
        config = dir.write("asound.conf", fileDeviceConfig(played()));
        setenv(configVariable, config.c_str(), 1);
    }
    ~FileDevice() override { unsetenv(configVariable); }

    std::filesystem::path played() const { return dir.path() / "played.raw"; }

    TempDir dir;
    std::filesystem::path config;
};

// A carrier with its beat, a second voice coming in, a slide and a silence:
// the device must get every frame just as the engine rendered it.
TEST_F(FileDevice, DeviceGetsExactlyTheFramesTheEngineRendered) {
    const std::vector<Event> events{{1, 0, false, "200+10/50"},
                                    {2, 5000, false, "A4-4/20"},
                                    {1, 30000, true, "300+6/40"},
                                    {2, 40000, false, "-"}};
    ReferenceRender reference(44100, events);
    tono_ctx* ctx = tono_init(44100);
    schedule(ctx, events);

    ASSERT_EQ(taken(tono_pa_start(ctx)), std::nullopt);
    const bool reached = waitForClock(ctx, 60000);
    ASSERT_EQ(taken(tono_pa_stop()), std::nullopt);
    ASSERT_TRUE(reached) << "the clock stopped at " << tono_now(ctx);
    const int32_t rendered = tono_now(ctx);
    tono_term(ctx);

    EXPECT_TRUE(sameFrames(withoutLeadingSilence(readSamples(played())),
                           withoutLeadingSilence(reference.frames(rendered))));
}

TEST_F(FileDevice, StartWhilePlayingHandsTheDeviceToTheNewContext) {
    tono_ctx* first = tono_init(44100);
    tono_ctx* second = tono_init(44100);
    ASSERT_EQ(taken(tono_pa_start(first)), std::nullopt);
    EXPECT_TRUE(waitForClock(first, 8192));

    ASSERT_EQ(taken(tono_pa_start(second)), std::nullopt);
    const int32_t firstEnded = tono_now(first);
    EXPECT_TRUE(waitForClock(second, 8192));
    ASSERT_EQ(taken(tono_pa_stop()), std::nullopt);

    // The old stream was stopped before the new one started: no call of the
    // old callback came after.
    EXPECT_EQ(tono_now(first), firstEnded);
    tono_term(first);
    tono_term(second);
}

// The host program's own handlers for the sound libraries' diagnostics are
// set aside only while the module has PortAudio initialized: an error of the
// sound library reaches the host's handler before the start and after the
// stop, and nobody while the stream plays.
TEST_F(FileDevice, HostsOwnDiagnosticHandlersAreSetAsideOnlyWhilePortAudioIsInitialized) {
    const HostHandlers host;
    EXPECT_TRUE(host.installed());
    provokeAlsaError();
    EXPECT_EQ(host.alsaErrors(), 1);

    tono_ctx* ctx = tono_init(44100);
    ASSERT_EQ(taken(tono_pa_start(ctx)), std::nullopt);
    EXPECT_FALSE(host.installed());
    provokeAlsaError();
    EXPECT_TRUE(waitForClock(ctx, 4410));
    ASSERT_EQ(taken(tono_pa_stop()), std::nullopt);
    tono_term(ctx);

    EXPECT_TRUE(host.installed());
    provokeAlsaError();
    EXPECT_EQ(host.alsaErrors(), 2);
}

// The device stops taking sound: its write holds PortAudio's audio thread,
// and every stop waits for that thread. Until the stream is really gone no
// call may return no text, and none may open a second stream; once one has
// returned no text, no callback comes, which the context's clock and, in
// the sanitized build, its destruction show.
class StuckDevice : public ::testing::Test {
protected:
    StuckDevice() : reader(dir.path() / "device.fifo", 1 << 16) {
        const std::filesystem::path config = dir.write("asound.conf", fileDeviceConfig(dir.path() / "device.fifo"));
        setenv(configVariable, config.c_str(), 1);
    }
    ~StuckDevice() override {
        // Whatever the test left, the device takes sound again and the
        // stream ends before the FIFO loses its reader.
        reader.resume();
        std::free(tono_pa_stop());
        unsetenv(configVariable);
    }

    TempDir dir;
    StallingReader reader;
};

TEST_F(StuckDevice, KeepsTheStreamUntilItHasReallyEndedAndNoCallbackComesAfter) {
    const std::string timedOut = "Audio stream stop error: Wait timed out\n";
    tono_ctx* ctx = tono_init(44100);
    tono_ctx* next = tono_init(44100);
    ASSERT_EQ(taken(tono_pa_start(ctx)), std::nullopt);
    ASSERT_TRUE(waitUntilStuck(reader, [ctx] { return tono_now(ctx); })) << "the device never stopped taking sound";

    EXPECT_EQ(taken(tono_pa_stop()), timedOut) << "the stop";
    EXPECT_EQ(taken(tono_pa_stop()), timedOut) << "a second stop";
    EXPECT_EQ(taken(tono_pa_start(next)), timedOut) << "a start";

    // The device recovers: the stop under way plays out and ends the stream.
    reader.resume();
    ASSERT_EQ(taken(tono_pa_stop()), std::nullopt);
    const int32_t ended = tono_now(ctx);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(tono_now(ctx), ended);
    tono_term(ctx);
    EXPECT_EQ(tono_now(next), 0) << "the start while stuck opened a stream";

    // The recovered device plays the next context; a late callback of the
    // old stream would render the destroyed context meanwhile.
    ASSERT_EQ(taken(tono_pa_start(next)), std::nullopt);
    EXPECT_TRUE(waitForClock(next, 8192));
    ASSERT_EQ(taken(tono_pa_stop()), std::nullopt);
    tono_term(next);
}

// The host libraries under PortAudio print on standard error while they
// probe for devices; in a process that uses the module, nothing of it
// appears.
enum class Device { missing, file };

struct QuietCase {
    const char* name;
    Device device;
    bool opens;
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class HostLibraries : public ::testing::TestWithParam<QuietCase> {};

TEST_P(HostLibraries, PrintNothingOnStandardError) {
    const TempDir dir;
    std::string config = noDeviceConfig();
    if (GetParam().device == Device::file) config = fileDeviceConfig(dir.path() / "played.raw");
    const std::filesystem::path configFile = dir.write("asound.conf", config);
    const ChildResult run =
        runChild(LIVE_PROBE_PATH, {}, dir.path(), withEnvironment({std::string(configVariable) + "=" + configFile.string()}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    if (GetParam().opens)
        EXPECT_EQ(run.out, "");
    else
        EXPECT_THAT(run.out, ::testing::AnyOfArray(openErrorTexts()));
}

const QuietCase quietCases[] = {
    {"Missing", Device::missing, false},
    {"File", Device::file, true},
};

INSTANTIATE_TEST_SUITE_P(Devices, HostLibraries, ::testing::ValuesIn(quietCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace out_portaudio_test
