// The module against the scripted stand-in for PortAudio: fresh records and
// two engine contexts per test, and the module left idle for the next one.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "fake_portaudio.h"
#include "out_portaudio.h"

namespace out_portaudio_test {

class ScriptedPortAudio : public ::testing::Test {
protected:
    ScriptedPortAudio() : first(tono_init(44100)), second(tono_init(44100)) { fake_pa::reset(); }

    ~ScriptedPortAudio() override {
        fake_pa::heal();
        std::free(tono_pa_stop());
        tono_term(first);
        tono_term(second);
    }

    // The calls made from record `mark` on.
    static std::vector<fake_pa::Call> callsSince(std::size_t mark) {
        const std::vector<fake_pa::Call> all = fake_pa::calls();
        return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
    }

    tono_ctx* first;
    tono_ctx* second;
};

}  // namespace out_portaudio_test
