// The player's command line.
#include "arguments.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "integer_reader.h"
#include "parallel_render.h"
#include "zoverar.h"

namespace player {

namespace {

// Turns argv into a ParseResult and prints the help and version texts, leaving it to the caller to
// end the process. One table of options serves both sides: parseArguments() looks each argument up
// with findOption() and runs the row's apply function on the result, and printHelp() lists the
// same rows. An option that changes the outcome from run ends the scan at once. File names taken
// from the command line stay pointers into argv, so argv must outlive the result.
constexpr const char* usageMessage =
    "Usage: tono-run [-W] [-D] <input-file>\n"
    "  -W output out.wav instead of playing\n"
    "  -D detailed debug dump of events loaded";

// The render threads "--threads" takes, as the help and its message say it.
const std::string threadsTaken = "a number from 1 to " + std::to_string(maxRenderThreads);
// The options table keeps the c_str() of this text and of the one above, so both must be defined
// before it: objects of one file are initialised in order.
const std::string threadsHelp = "with -W, render on N threads (1 to " + std::to_string(maxRenderThreads) +
                                "); by default one\nfor each core the player may run on";

// The run is refused with `message`.
void refuse(ParseResult& result, std::string message) {
    result.outcome = ParseOutcome::refused;
    result.message = std::move(message);
}

// "--threads" takes the next argument, a whole number of render threads.
void setRenderThreads(ParseResult& result, const char* text) {
    const char* end = text;
    // A text that does not begin with a digit never reaches readInteger(), so a sign or a leading
    // blank is refused.
    const Integer n = isDigit(*text) ? readInteger(end) : Integer{};
    // The whole text must be the number: "8x" is refused for the x left at `end`. So is 0, which
    // in Arguments::threads stands for one thread per usable core.
    if (!n.found || *end != '\0' || n.value < 1 || n.value > maxRenderThreads) {
        refuse(result, "--threads takes " + threadsTaken + ": " + text);
        return;
    }
    result.args.threads = static_cast<unsigned>(n.value);
}

// One option: its spellings (either may be null), the name of the value it
// takes from the next argument (null for none), its lines in the help, what
// it does, whether in the last place it is the event file's name instead,
// and for an option with a value, what the value is, for the message when
// it is missing.
struct Option {
    const char* shortName;
    const char* longName;
    // Not only for the help: when this is set, parseArguments() takes the next argument as the
    // value.
    const char* valueName;
    const char* help;
    void (*apply)(ParseResult& result, const char* value);
    bool fileNameWhenLast = false;
    // Must be set wherever valueName is, unless fileNameWhenLast is too: the refusal of a missing
    // value appends it to a string, which a null pointer cannot be.
    const char* takes = nullptr;
};

// Not constexpr: the threads' texts are made from their limit.
const Option options[] = {
    {"-W", nullptr, nullptr, "write the session to out.wav (or the file -o names) instead\nof playing it",
     [](ParseResult& r, const char*) { r.args.writeFile = true; }},
    {"-D", nullptr, nullptr, "print the detailed debug dump of the events loaded",
     [](ParseResult& r, const char*) { r.args.dump = true; }},
    {"-q", "--quiet", nullptr,
     "leave out the echo and the comments; messages and warnings,\n"
     "-D and --list still show",
     [](ParseResult& r, const char*) { r.args.quiet = true; }, true},
    {"-o", "--output", "FILE",
     "write FILE instead of out.wav (-W is implied), in the format\n"
     "its extension names: .wav, .flac (lossless), .ogg, .opus or\n"
     ".mp3; \"-\" writes the WAV stream to standard output, into a\n"
     "pipe or a file (not a terminal), and the echo, comments,\n"
     "dump and listing then go to standard error",
     [](ParseResult& r, const char* value) {
         // Only the pointer is kept. When -o is given twice, the later name replaces the earlier
         // one.
         r.args.outputName = value;
         r.args.outputChosen = true;
         r.args.writeFile = true;
     },
     false, "a file name"},
    {nullptr, "--list", nullptr,
     "print each scheduled voice after the echo: start, tones,\n"
     "amplitude, slides; without -W nothing is played",
     [](ParseResult& r, const char*) { r.args.list = true; }},
    {nullptr, "--plot", "FILE",
     "draw the schedule into FILE (.png, .svg or .pdf); without -W\n"
     "nothing is played",
     [](ParseResult& r, const char* value) { r.args.plotFile = value; }, false, "a file name"},
    {nullptr, "--threads", "N", threadsHelp.c_str(), setRenderThreads, true, threadsTaken.c_str()},
    {"-h", "--help", nullptr, "print this help and exit", [](ParseResult& r, const char*) { r.outcome = ParseOutcome::help; }},
    {nullptr, "--version", nullptr, "print the player's and the library's version and exit",
     [](ParseResult& r, const char*) { r.outcome = ParseOutcome::version; }},
};

// Compares whole arguments, so "-WD" or "--output=x.wav" finds nothing. A missing spelling is
// checked first, since strcmp() takes no null pointer. The result points into the table and stays
// valid while the player runs.
const Option* findOption(const char* arg) {
    for (const Option& option : options) {
        const bool isShort = option.shortName != nullptr && std::strcmp(arg, option.shortName) == 0;
        const bool isLong = option.longName != nullptr && std::strcmp(arg, option.longName) == 0;
        if (isShort || isLong) return &option;
    }
    return nullptr;
}

}  // namespace

bool printHelp(std::FILE* to) {
    std::fprintf(to,
        "Usage: tono-run [options] <input-file>\n"
        "Plays a session of binaural beats from an event file on the default audio\n"
        "device, or writes it to a sound file: WAV (16-bit stereo, 44100 frames per\n"
        "second), FLAC, Ogg Vorbis, Opus or MP3.\n"
        "An input file of \"-\" reads the session from standard input.\n"
        "\n"
        "Options:\n");
    for (const Option& option : options) {
        char spelling[64];
        // "-o, --output FILE" comes to 17 characters, one more than the 16 the column holds, so
        // its help begins on the next line; "-q, --quiet" has 11 and shares its line.
        std::snprintf(spelling, sizeof spelling, "%s%s%s%s%s", option.shortName ? option.shortName : "",
                      option.shortName && option.longName ? ", " : "", option.longName ? option.longName : "",
                      option.valueName ? " " : "", option.valueName ? option.valueName : "");
        // The descriptions start in column 20, at least two blanks after the
        // spelling, so that a reader of the list (and the manual page made
        // from it) can tell them apart; a longer spelling stands on a line
        // of its own.
        if (std::strlen(spelling) > 16)
            std::fprintf(to, "  %s\n%20s", spelling, "");
        else
            std::fprintf(to, "  %-16s  ", spelling);
        // Each line break inside a help text is followed by 20 blanks, which is the 2 + 16 + 2
        // columns before the first line's text.
        for (const char* c = option.help; *c != '\0'; ++c) {
            std::fputc(*c, to);
            if (*c == '\n') std::fprintf(to, "%20s", "");
        }
        std::fputc('\n', to);
    }
    std::fprintf(to,
        "\n"
        "Event file: one event a line: channel, time and spec, separated by blanks:\n"
        "  1   5000   ~200+10/30\n"
        "  channel  a whole number; each channel plays one voice at a time\n"
        "  time     milliseconds from the start (44 frames each)\n"
        "  spec     carrier[+-beat]/amplitude: 200+10/30 is 205 Hz left and\n"
        "           195 Hz right at 30 %% of full scale; the carrier in Hz, as a\n"
        "           MIDI note (m69) or as a note name (A4, C#3); \"-\" is silence.\n"
        "           white/A, pink/A, brown/A: a bed of noise at A %% at most.\n"
        "           carrier@rate/A: isochronic pulses, one tone in both ears\n"
        "           rising and falling smoothly rate times a second (200@10/40).\n"
        "           FILE/A: a recording (.wav .flac .ogg .opus .mp3) at A %% of\n"
        "           its own level, looped (beds/rain.flac/30); a relative FILE is\n"
        "           found from the event file's folder. Its path cannot hold\n"
        "           blanks. A later event of the same FILE carries on in it.\n"
        "           A leading ~ slides from the channel's previous settings to\n"
        "           these, reaching them at this time; between two kinds the new\n"
        "           one takes over at its time.\n"
        "Lines starting with # are comments, echoed as they are; empty lines are\n"
        "skipped. Lines may come in any order, but each replaces whatever its\n"
        "channel had from its time on: the lines before it on its channel at the\n"
        "same or a later time never sound (the player warns of each).\n"
        "The session ends 200 ms after its latest event. All channels' amplitudes\n"
        "together must stay within 100 %%: louder wraps around into noise (the\n"
        "player warns when a session does).\n"
        "An amplitude above 100 %% plays at 100 %%, and a carrier or pulse rate\n"
        "at or beyond 22050 Hz at that limit, which is no audible tone; the\n"
        "player warns of each such line. Under -q a refused line is named by its\n"
        "number and text after the message.\n"
        "\n"
        "Exit status: 0 when the session was played or written, 1 after an error,\n"
        "130 after Ctrl-C (143 when terminated).\n");
    // The text may still be in the stream's buffer, so a full disk can show only at this flush;
    // main() turns false into exit status 1.
    return std::fflush(to) == 0;
}

bool printVersion(std::FILE* to) {
    std::fprintf(to, "tono-run %s\nzoverar library %s\n", TONO_RUN_VERSION, tono_version());
    return std::fflush(to) == 0;
}

ParseResult parseArguments(int argc, char** argv) {
    ParseResult result;
    // argc can be 0 as well as 1; both give an empty list, where argc - 1 converted to size_t
    // would be huge for 0.
    const std::span<char*> list(argv + 1, argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char* arg = list[i];
        const Option* option = findOption(arg);
        const bool last = i + 1 == list.size();
        // "tono-run -q" opens a file named "-q", while in "tono-run -q song" the same argument is
        // the option. "-W" in the last place stays an option, and the run is then refused for want
        // of a file.
        if (option != nullptr && !(last && option->fileNameWhenLast)) {
            const char* value = nullptr;
            if (option->valueName != nullptr) {
                if (last) {
                    refuse(result, std::string(arg) + " takes " + option->takes);
                    return result;
                }
                // Stepping `i` here keeps the value from being examined as an argument itself: "-o
                // -W song" writes to a file named "-W".
                value = list[++i];
            }
            option->apply(result, value);
            // Help, version and a refused thread count stop here, so what follows them is not
            // examined: "-h" before an unknown option still gives the help.
            if (result.outcome != ParseOutcome::run) return result;
        } else {
            // Options must come before the event file: "song -W" is refused at "song", and so is a
            // misspelt option with anything after it.
            if (i + 1 != list.size()) {
                refuse(result, usageMessage);
                return result;
            }
            result.args.fileName = arg;
        }
    }
    // Reached without a file when the list was empty or ended in an option or its value, as in "-o
    // a.wav".
    if (result.args.fileName == nullptr) refuse(result, usageMessage);
    return result;
}

}  // namespace player
