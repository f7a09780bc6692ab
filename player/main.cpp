// tono-run: plays a timed sequence of binaural beats from an event file, or
// writes it to out.wav.
#include <cstdint>
#include <cstdio>

#include "arguments.h"
#include "live_playback.h"
#include "load_events.h"
#include "player_error.h"
#include "session_plot.h"
#include "show_session.h"
#include "timing.h"
#include "wav_file.h"
#include "zoverar.h"

using namespace player;

int main(int argc, char** argv) {
    // The engine comes first, so that a failure of its own start precedes
    // any complaint about the arguments.
    tono_ctx* ctx = tono_init(sampleRate);
    const Arguments args = examineArguments(argc, argv);
    if (args.plotFile != nullptr) checkPlotFile(args.plotFile);

    const int32_t latest = loadEvents(ctx, args.fileName);
    if (args.dump) tono_debug_dump(ctx, stdout);
    // Showing the session: without -W that is all the run does.
    const bool shows = args.list || args.plotFile != nullptr;
    if (shows) showSession(ctx, args, latest + endMargin);
    // The echo and the dump are the run's record: a run whose record was lost
    // must not end as if it had succeeded. Checked before the output starts.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) error("Write error on standard output");

    // loadEvents keeps every time far enough from the top of the range.
    const int32_t endTime = latest + endMargin;
    if (args.writeFile)
        writeWavFile(ctx, endTime, args.threads);
    else if (!shows)
        playLive(ctx, endTime);

    tono_term(ctx);
    return 0;
}
