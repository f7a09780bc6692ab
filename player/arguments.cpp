// The player's command line.
#include "arguments.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "parallel_render.h"
#include "player_error.h"
#include "zoverar.h"

namespace player {

namespace {

// Ends the run when examineArguments() finds a stray word before the last place or no file name at
// all. Since this is declared noreturn and does nothing after error(), error() must not return.
// The text is passed as a format, so a percent sign added to it would have to be doubled.
[[noreturn]] void usage() {
    error(
        "Usage: tono-run [-W] [-D] <input-file>\n"
        "  -W output out.wav instead of playing\n"
        "  -D detailed debug dump of events loaded");
}

// "--threads" takes the next argument, a whole number of render threads.
unsigned renderThreads(const char* text) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(text, &end, 10);
    // strtoul() alone would skip leading blanks and take a sign, turning "-1" into a huge number,
    // so the first character must be a digit. That also refuses an empty text. The test of *end
    // refuses "8x", and a number too large for the type comes back as the largest value, which the
    // upper limit catches.
    if (*text < '0' || *text > '9' || *end != '\0' || n < 1 || n > maxRenderThreads)
        error("--threads takes a number from 1 to %u: %s", maxRenderThreads, text);
    return static_cast<unsigned>(n);
}

// Declared ahead because the two depend on each other: the table's -h entry calls help(), and
// help() walks the table.
[[noreturn]] void help();

[[noreturn]] void version() {
    std::printf("tono-run %s\nzoverar library %s\n", TONO_RUN_VERSION, tono_version());
    // Standard output is buffered, so a failed write, to a full disk for example, may show only at
    // the flush; the exit status then says so.
    std::exit(std::fflush(stdout) == 0 ? 0 : 1);
}

// One option: its spellings (either may be null), the name of the value it
// takes from the next argument (null for none), its lines in the help, what
// it does, whether in the last place it is the event file's name instead,
// and for an option with a value, what the value is, for the message when
// it is missing.
struct Option {
    const char* shortName;
    const char* longName;
    const char* valueName;
    // Printed character by character, not as a format, so a percent sign stands single here. A
    // '\n' starts a continuation line, which help() indents.
    const char* help;
    // The value is null for an option without a valueName. The entries use lambdas without
    // captures, which convert to plain function pointers.
    void (*apply)(Arguments& args, const char* value);
    // With this set, "tono-run -q" reads a file called "-q" instead of failing for want of a name.
    bool fileNameWhenLast = false;
    const char* takes = nullptr;
};

// The order here is the order in the help. A new option needs only an entry here to be both
// recognised and listed.
constexpr Option options[] = {
    {"-W", nullptr, nullptr, "write the session to out.wav (or the file -o names) instead\nof playing it",
     [](Arguments& args, const char*) { args.writeFile = true; }},
    {"-D", nullptr, nullptr, "print the detailed debug dump of the events loaded",
     [](Arguments& args, const char*) { args.dump = true; }},
    {"-q", "--quiet", nullptr,
     "leave out the echo and the comments; messages and warnings,\n"
     "-D and --list still show",
     [](Arguments& args, const char*) { args.quiet = true; }, true},
    {"-o", "--output", "FILE",
     "write FILE instead of out.wav (-W is implied), in the format\n"
     "its extension names: .wav, .flac (lossless), .ogg, .opus or\n"
     ".mp3; \"-\" writes the WAV stream to standard output, into a\n"
     "pipe or a file (not a terminal), and the echo, comments,\n"
     "dump and listing then go to standard error",
     [](Arguments& args, const char* value) {
         args.outputName = value;
         args.outputChosen = true;
         args.writeFile = true;
     },
     false, "a file name"},
    {nullptr, "--list", nullptr,
     "print each scheduled voice after the echo: start, tones,\n"
     "amplitude, slides; without -W nothing is played",
     [](Arguments& args, const char*) { args.list = true; }},
    {nullptr, "--plot", "FILE",
     "draw the schedule into FILE (.png, .svg or .pdf); without -W\n"
     "nothing is played",
     [](Arguments& args, const char* value) { args.plotFile = value; }, false, "a file name"},
    {nullptr, "--threads", "N", "with -W, render on N threads (1 to 64); every core by\ndefault",
     [](Arguments& args, const char* value) { args.threads = renderThreads(value); }, true,
     "a number from 1 to 64"},
    {"-h", "--help", nullptr, "print this help and exit", [](Arguments&, const char*) { help(); }},
    {nullptr, "--version", nullptr, "print the player's and the library's version and exit",
     [](Arguments&, const char*) { version(); }},
};

// Compares whole words, so neither "-WD" nor "--output=x" is recognised; null tells the caller to
// treat the word as a possible file name.
const Option* findOption(const char* arg) {
    for (const Option& option : options) {
        const bool isShort = option.shortName != nullptr && std::strcmp(arg, option.shortName) == 0;
        const bool isLong = option.longName != nullptr && std::strcmp(arg, option.longName) == 0;
        if (isShort || isLong) return &option;
    }
    return nullptr;
}

void help() {
    std::printf(
        "Usage: tono-run [options] <input-file>\n"
        "Plays a session of binaural beats from an event file on the default audio\n"
        "device, or writes it to a sound file: WAV (16-bit stereo, 44100 frames per\n"
        "second), FLAC, Ogg Vorbis, Opus or MP3.\n"
        "An input file of \"-\" reads the session from standard input.\n"
        "\n"
        "Options:\n");
    for (const Option& option : options) {
        char spelling[64];
        // Joins the parts that exist: "-o, --output FILE" has 17 characters and so gets a line of
        // its own below, while "-q, --quiet" has 11 and shares its line with the description. The
        // two blanks, the 16-wide field and two more blanks make up the 20 columns.
        std::snprintf(spelling, sizeof spelling, "%s%s%s%s%s", option.shortName ? option.shortName : "",
                      option.shortName && option.longName ? ", " : "", option.longName ? option.longName : "",
                      option.valueName ? " " : "", option.valueName ? option.valueName : "");
        // The descriptions start in column 20, at least two blanks after the
        // spelling, so that a reader of the list (and the manual page made
        // from it) can tell them apart; a longer spelling stands on a line
        // of its own.
        if (std::strlen(spelling) > 16)
            std::printf("  %s\n%20s", spelling, "");
        else
            std::printf("  %-16s  ", spelling);
        for (const char* c = option.help; *c != '\0'; ++c) {
            std::putchar(*c);
            if (*c == '\n') std::printf("%20s", "");
        }
        std::putchar('\n');
    }
    // Unlike the option texts, this one is a printf format, hence the doubled percent signs.
    std::printf(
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
        "\n"
        "Exit status: 0 when the session was played or written, 1 after an error,\n"
        "130 after Ctrl-C (143 when terminated).\n");
    std::exit(std::fflush(stdout) == 0 ? 0 : 1);
}

}  // namespace

// Goes through the words once, from left to right, applying options as they come: a later -o
// replaces an earlier one, and -h or --version exits before the words after it are looked at. The
// file name must come last, and the result is returned only with one set.
Arguments examineArguments(int argc, char** argv) {
    Arguments args;
    // With argc at 0 or 1 the list is empty; subtracting regardless would turn 0 into an enormous
    // size.
    const std::span<char*> list(argv + 1, argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char* arg = list[i];
        const Option* option = findOption(arg);
        const bool last = i + 1 == list.size();
        if (option != nullptr && !(last && option->fileNameWhenLast)) {
            const char* value = nullptr;
            if (option->valueName != nullptr) {
                if (last) error("%s takes %s", arg, option->takes);
                // Stepping over the value keeps it from being read as an option: "-o -q in.txt"
                // writes to a file called "-q".
                value = list[++i];
            }
            option->apply(args, value);
        } else {
            // A misspelled option ends here too, unless it is the last word, in which case it is
            // taken as the file name.
            if (i + 1 != list.size()) usage();
            args.fileName = arg;
        }
    }
    // Reached without a name when the command line is empty or its last word went to an option, as
    // in "tono-run -W" or "tono-run -o a.wav".
    if (args.fileName == nullptr) usage();
    return args;
}

}  // namespace player
