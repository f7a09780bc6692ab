// tono-run: plays a timed sequence of binaural beats from an event file, or
// writes it to a sound file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "arguments.h"
#include "live_playback.h"
#include "load_events.h"
#include "output_file.h"
#include "output_guard.h"
#include "player_error.h"
#include "recording_files.h"
#include "session_plot.h"
#include "session_time.h"
#include "session_view.h"
#include "show_session.h"
#include "stop_signal.h"
#include "zoverar.h"

using namespace player;

int main(int argc, char** argv) {
    // The engine comes first, so that a failure of its own start precedes
    // any complaint about the arguments.
    tono_ctx* ctx = tono_init(framesPerSecond);
    const ParseResult parsed = parseArguments(argc, argv);
    if (parsed.outcome == ParseOutcome::refused) error("%s", parsed.message.c_str());
    if (parsed.outcome != ParseOutcome::run) {
        const bool written = parsed.outcome == ParseOutcome::help ? printHelp(stdout) : printVersion(stdout);
        tono_term(ctx);
        return written ? 0 : 1;
    }
    const Arguments& args = parsed.args;
    if (args.plotFile != nullptr) checkPlotFile(args.plotFile);
    const RunFiles files{args.fileName, args.writeFile ? args.outputName : nullptr, args.plotFile};
    refuseUnsafeOutput(files);
    // The output's format is settled before anything is loaded or written.
    const OutputFormat format = args.writeFile ? outputFormatOf(args.outputName) : OutputFormat::wav;

    // The echo, the comments, the dump and the listing go to standard
    // output, unless the WAV stream goes there: it must stay clean.
    const bool wavOnStdout = args.writeFile && isStandardStream(args.outputName);
    std::FILE* record = wavOnStdout ? stderr : stdout;

    const SessionOutcome loaded = loadEventFile(ctx, args.fileName, args.quiet ? nullptr : record);
    std::vector<std::string> recordingPaths;
    for (const std::string& name : loaded.recordings) recordingPaths.push_back(recordingPath(name, args.fileName));
    refuseOutputOverRecordings(files, loaded.recordings, recordingPaths);
    if (args.dump) tono_debug_dump(ctx, record);
    const int32_t endTime = loaded.endTime;

    // Showing the session: without -W that is all the run does.
    const bool shows = args.list || args.plotFile != nullptr;
    // The listing and the plot share one snapshot of the schedule, let go
    // before the output starts.
    if (shows) showSession(*takeView(ctx), loaded.peak, {args.list, args.plotFile, args.fileName}, endTime, record);
    // The echo and the dump are the run's record: a run whose record was lost
    // must not end as if it had succeeded. Checked before the output starts.
    if (std::fflush(record) != 0 || std::ferror(record)) error("Write error on standard output");
    // Last before the output, so that they are not lost above a long dump.
    for (const LineWarning& warning : sessionWarnings(loaded)) warn("%s", warning.text.c_str());

    catchStopSignals();
    if (args.writeFile)
        writeOutputFile(ctx, endTime, {args.outputName, args.outputChosen, args.threads}, format);
    else if (!shows)
        playLive(ctx, endTime);

    tono_term(ctx);
    return 0;
}
