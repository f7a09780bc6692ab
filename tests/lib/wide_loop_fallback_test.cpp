// A process whose 16-lane loops fail their check renders with the lesser
// loops throughout, and one whose loops pass renders with them. The choice
// is made once a process, when its first context is made, so each test runs
// in a process of its own (one ctest entry each).
#include <gtest/gtest.h>

#include "cpu_features.h"
#include "faulty_loops.h"
#include "x86/loop_choice.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

// Whether a test of this process has made the choice already: the next
// one has nothing to see (ctest runs each alone).
bool chosen_here = false;

#define ONE_CHOICE_A_PROCESS()                                                           \
    do {                                                                                 \
        if (chosen_here) GTEST_SKIP() << "the loops are chosen once a process: run alone"; \
        chosen_here = true;                                                              \
    } while (false)

bool same_loops(const loop_set& a, const loop_set& b) {
    return a.dither_reduce == b.dither_reduce && a.bin_gen == b.bin_gen && a.pulse_gen == b.pulse_gen &&
           a.noise_gen == b.noise_gen;
}

TEST(WideLoopFallback, AFaultyLoopLeavesTheProcessOnTheLesserLoops) {
    ONE_CHOICE_A_PROCESS();
    const faulty_set& faulty = faulty_sets[4];  // a pulse loop a sample off
    stand_in_wide_loops(faulty.loops);
    tono_ctx* first = tono_init(44100);
    tono_ctx* second = tono_init(48000);
    EXPECT_FALSE(cpu_has_avx512());
    EXPECT_TRUE(same_loops(chosen_loops(), lesser_loops())) << "after " << faulty.what;
    tono_term(second);
    tono_term(first);
}

TEST(WideLoopFallback, LoopsThatAgreeAreTaken) {
    ONE_CHOICE_A_PROCESS();
    stand_in_wide_loops(emulated_wide_loops());
    tono_ctx* ctx = tono_init(44100);
    EXPECT_TRUE(cpu_has_avx512());
    EXPECT_TRUE(same_loops(chosen_loops(), emulated_wide_loops()));
    tono_term(ctx);
}

}  // namespace
}  // namespace zoverar::testing
