// The shared module as a plugin: a host loads it, plays through it and
// unloads it again, and goes on using the sound library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "alsa_config.h"
#include "out_portaudio.h"
#include "returned_text.h"
#include "sound_library_errors.h"
#include "stalling_reader.h"
#include "temp_dir.h"

namespace out_portaudio_test {
namespace {

using test_support::TempDir;

// The calls of the loaded module, and of the engine inside it.
struct Plugin {
    Plugin() : handle(dlopen(PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL)) {
        if (handle == nullptr) throw std::runtime_error(dlerror());
        init = reinterpret_cast<decltype(init)>(dlsym(handle, "tono_init"));
        term = reinterpret_cast<decltype(term)>(dlsym(handle, "tono_term"));
        now = reinterpret_cast<decltype(now)>(dlsym(handle, "tono_now"));
        start = reinterpret_cast<decltype(start)>(dlsym(handle, "tono_pa_start"));
        stop = reinterpret_cast<decltype(stop)>(dlsym(handle, "tono_pa_stop"));
        if (!init || !term || !now || !start || !stop) throw std::runtime_error("the plugin lacks a call");
    }

    bool clockReaches(tono_ctx* ctx, int32_t frames) const {
        for (int looks = 0; looks < 10000 && now(ctx) < frames; ++looks)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return now(ctx) >= frames;
    }

    void* handle;
    decltype(&tono_init) init;
    decltype(&tono_term) term;
    decltype(&tono_now) now;
    decltype(&tono_pa_start) start;
    decltype(&tono_pa_stop) stop;
};

class UnloadedPlugin : public ::testing::Test {
protected:
    void pointDeviceAt(const std::filesystem::path& file) {
        setenv(configVariable, dir.write("asound.conf", fileDeviceConfig(file)).c_str(), 1);
    }
    ~UnloadedPlugin() override { unsetenv(configVariable); }

    TempDir dir;
    HostHandlers host;
};

TEST_F(UnloadedPlugin, LeavesTheHostsOwnHandlerToTakeTheNextAlsaError) {
    pointDeviceAt(dir.path() / "played.raw");
    Plugin plugin;
    tono_ctx* ctx = plugin.init(44100);
    ASSERT_EQ(taken(plugin.start(ctx)), std::nullopt);
    EXPECT_TRUE(plugin.clockReaches(ctx, 4410));
    ASSERT_EQ(taken(plugin.stop()), std::nullopt);
    plugin.term(ctx);
    ASSERT_EQ(dlclose(plugin.handle), 0);

    EXPECT_TRUE(host.installed());
    provokeAlsaError();
    EXPECT_EQ(host.alsaErrors(), 1);
}

// The host gives a stuck stop up and unloads the module; the teardown still
// under way ends the stream once the device takes sound again, in code that
// is still there, and gives the host its handlers back.
TEST_F(UnloadedPlugin, WhileAStopIsStuckTheTeardownStillEndsTheStream) {
    const std::filesystem::path fifo = dir.path() / "device.fifo";
    StallingReader reader(fifo, 1 << 16);
    pointDeviceAt(fifo);
    Plugin plugin;
    tono_ctx* ctx = plugin.init(44100);
    ASSERT_EQ(taken(plugin.start(ctx)), std::nullopt);
    ASSERT_TRUE(waitUntilStuck(reader, [&] { return plugin.now(ctx); })) << "the device never stopped taking sound";
    EXPECT_EQ(taken(plugin.stop()), std::string("Audio stream stop error: Wait timed out\n"));
    ASSERT_EQ(dlclose(plugin.handle), 0);
    EXPECT_NE(dlopen(PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module was unloaded";

    reader.resume();
    for (int looks = 0; looks < 1000 && !host.installed(); ++looks)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(host.installed());
    provokeAlsaError();
    EXPECT_EQ(host.alsaErrors(), 1);
    plugin.term(ctx);
}

}  // namespace
}  // namespace out_portaudio_test
