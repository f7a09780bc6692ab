// The check that the 16-lane loops pass before a process renders with
// them: faithful loops pass it, and a fault planted in any one of them, in
// its samples or in the state it leaves, fails it.
#include <gtest/gtest.h>

#include "faulty_loops.h"
#include "x86/loop_choice.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

class LoopCheck : public ::testing::Test {
protected:
    void SetUp() override { ctx = tono_init(44100); }
    void TearDown() override { tono_term(ctx); }
    tono_ctx* ctx = nullptr;
};

TEST_F(LoopCheck, PassesLoopsThatAgree) {
    EXPECT_TRUE(loops_agree_with_scalar(emulated_wide_loops(), ctx));
    EXPECT_TRUE(loops_agree_with_scalar(chosen_loops(), ctx));
}

TEST_F(LoopCheck, FailsALoopWithAFault) {
    for (const faulty_set& f : faulty_sets) EXPECT_FALSE(loops_agree_with_scalar(f.loops, ctx)) << f.what;
}

}  // namespace
}  // namespace zoverar::testing
