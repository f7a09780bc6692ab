// "-D": the engine's listing of the loaded events, on standard output after
// the echo and before anything is rendered. What the listing says is the
// library's matter (and its tests'); here the player must hand over every
// event as it was read, file milliseconds counted as 44 frames each, to a
// context at 44100 frames per second that has rendered nothing yet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture.h"
#include "player_run.h"
#include "zoverar.h"

namespace player_test {
namespace {

// An event as the player must hand it to the library.
struct HandedOver {
    int32_t channel;
    int32_t frame;
    int slide;
    const char* spec;
};

// The library's own listing of a new context given `events`.
std::string libraryListing(const std::vector<HandedOver>& events) {
    tono_ctx* ctx = tono_init(44100);
    for (const HandedOver& e : events) {
        char* message = tono_set(ctx, e.channel, e.frame, e.slide, e.spec);
        EXPECT_EQ(message, nullptr) << e.spec;
        std::free(message);
    }
    const std::string text = zoverar::testing::written_by([ctx](FILE* out) { tono_debug_dump(ctx, out); });
    tono_term(ctx);
    return text;
}

struct DumpCase {
    const char* name;
    const char* file;
    const char* echo;
    std::vector<HandedOver> events;
};

const DumpCase dumpCases[] = {
    {"EmptyFileListsOnlyTheContext", "", "", {}},
    // A fade-in on one channel, then a second channel: 1000 file ms are
    // frame 44000, not a second of the 44100 rate.
    {"FadeInAndASecondChannel",
     "1 1000 ~300+4/10\n2 0 -\n",
     "   1     1000 1 300+4/10\n"
     "   2        0 0 -\n",
     {{1, 44000, 1, "300+4/10"}, {2, 0, 0, "-"}}},
};

TEST(Dump, FollowsTheEchoWithTheLibrarysListingOfTheHandedOverEvents) {
    for (const DumpCase& c : dumpCases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        box.write("s.txt", c.file);
        const RunResult r = box.run({"-D", "-W", "s.txt"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.echo + libraryListing(c.events));
    }
}

}  // namespace
}  // namespace player_test
