// "--plot" in a player built without cairo: a clear refusal, before the
// session is read.
#include <gtest/gtest.h>

#include "player_run.h"

namespace player_test {
namespace {

TEST(Plot, RefusedWithoutCairo) {
    Sandbox box;
    box.write("s.txt", "1 0 200/10\n");
    const RunResult r = box.run({"--plot", "p.png", "s.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Can't plot: this tono-run was built without cairo\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(box.exists("p.png"));
}

}  // namespace
}  // namespace player_test
