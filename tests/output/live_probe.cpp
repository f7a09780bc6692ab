// Plays a silent context live through the module until its clock has passed
// a tenth of a second, and prints on standard output every text that the
// module returns, and nothing else: whatever appears on its standard error
// comes from the libraries below.
#include <cstdio>
#include <cstdlib>

#include "clock_wait.h"
#include "out_portaudio.h"

namespace {

void print(char* text) {
    if (text == nullptr) return;
    std::fputs(text, stdout);
    std::free(text);
}

}  // namespace

int main() {
    tono_ctx* ctx = tono_init(44100);
    char* text = tono_pa_start(ctx);
    const bool started = text == nullptr;
    print(text);
    if (started && !out_portaudio_test::waitForClock(ctx, 4410))
        std::printf("the clock stopped at %ld\n", static_cast<long>(tono_now(ctx)));
    // After a failed start there is no stream to stop, and the stop says so
    // by returning no text.
    print(tono_pa_stop());
    tono_term(ctx);
    return 0;
}
