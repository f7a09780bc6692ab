// A player without libsndfile (the Windows build) refuses a session that
// names a recording, with the line, before any output file is made.
#include <gtest/gtest.h>

#include <string>

#include "player_run.h"

namespace player_test {
namespace {

TEST(RecordingRefusal, WithoutTheDecodersARecordingIsRefusedWithItsLine) {
    if (TONO_RUN_ENCODES && !playerOnWindows()) GTEST_SKIP() << "this player plays recordings";
    Sandbox box;
    // Only the name matters: the refusal comes before the file is opened.
    box.write("bed.wav", "RIFF");
    box.write("s.txt", "1 0 200+10/20\n2 500 bed.wav/50\n");
    const RunResult r = box.run({"-q", "-W", "s.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "Can't play recording bed.wav: this tono-run was built without libsndfile, and plays no recordings: "
              "2 500 bed.wav/50\n\n");
    EXPECT_FALSE(box.exists("out.wav"));
}

}  // namespace
}  // namespace player_test
