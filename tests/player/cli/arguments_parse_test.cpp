// The command line examined in-process: what each argument list asks for,
// and the message of each one refused. The usage message, its status and
// the messages' way onto standard error are the built player's, in
// arguments_test.cpp and quiet_and_output_test.cpp.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "case_name.h"

namespace {

using player::ParseOutcome;
using player::ParseResult;

constexpr const char* usage =
    "Usage: tono-run [-W] [-D] <input-file>\n"
    "  -W output out.wav instead of playing\n"
    "  -D detailed debug dump of events loaded";

// The arguments of the latest parse: the result points into them.
std::vector<std::string> kept;

ParseResult parse(std::vector<std::string> args) {
    kept = std::move(args);
    kept.insert(kept.begin(), "tono-run");
    std::vector<char*> argv;
    for (std::string& arg : kept) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return player::parseArguments(static_cast<int>(kept.size()), argv.data());
}

// What a run's arguments come to, written out so that a case states it in
// one line: the switches set, then the names and the thread count.
std::string runOf(const ParseResult& r) {
    const player::Arguments& a = r.args;
    std::string text;
    if (a.writeFile) text += "W";
    if (a.dump) text += "D";
    if (a.quiet) text += "q";
    if (a.list) text += "l";
    text += std::string(" out=") + a.outputName + (a.outputChosen ? "!" : "");
    if (a.plotFile != nullptr) text += std::string(" plot=") + a.plotFile;
    if (a.threads != 0) text += " threads=" + std::to_string(a.threads);
    text += std::string(" file=") + (a.fileName != nullptr ? a.fileName : "(none)");
    return text;
}

struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    ParseOutcome outcome;
    // For a run, its arguments as runOf writes them; for a refusal, the
    // message.
    std::string expected;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, Outcome) {
    const ParseCase& c = GetParam();
    const ParseResult r = parse(c.args);
    ASSERT_EQ(r.outcome, c.outcome) << r.message;
    if (c.outcome == ParseOutcome::refused) {
        EXPECT_EQ(r.message, c.expected);
    } else {
        EXPECT_EQ(r.message, "");
        if (c.outcome == ParseOutcome::run) {
            EXPECT_EQ(runOf(r), c.expected);
        }
    }
}

const ParseCase cases[] = {
    // Switches in any order and any number.
    {"WriteOnly", {"-W", "s.txt"}, ParseOutcome::run, "W out=out.wav file=s.txt"},
    {"WriteDumpWrite", {"-W", "-D", "-W", "s.txt"}, ParseOutcome::run, "WD out=out.wav file=s.txt"},
    {"DumpOnly", {"-D", "s.txt"}, ParseOutcome::run, "D out=out.wav file=s.txt"},
    {"FileAlone", {"s.txt"}, ParseOutcome::run, " out=out.wav file=s.txt"},
    {"StandardInput", {"-W", "-"}, ParseOutcome::run, "W out=out.wav file=-"},
    // -o implies -W; its value is taken whatever it looks like.
    {"OutputImpliesWrite", {"-o", "x.flac", "s.txt"}, ParseOutcome::run, "W out=x.flac! file=s.txt"},
    {"OutputTakesADash", {"--output", "-", "s.txt"}, ParseOutcome::run, "W out=-! file=s.txt"},
    {"OutputTakesASwitch", {"-o", "-D", "s.txt"}, ParseOutcome::run, "W out=-D! file=s.txt"},
    {"LastOutputWins", {"-o", "a.wav", "-o", "b.wav", "s.txt"}, ParseOutcome::run, "W out=b.wav! file=s.txt"},
    {"QuietBothSpellings", {"-q", "--quiet", "s.txt"}, ParseOutcome::run, "q out=out.wav file=s.txt"},
    {"ListAndPlot", {"--list", "--plot", "p.png", "s.txt"}, ParseOutcome::run, "l out=out.wav plot=p.png file=s.txt"},
    {"ThreadsLow", {"--threads", "1", "-W", "s.txt"}, ParseOutcome::run, "W out=out.wav threads=1 file=s.txt"},
    {"ThreadsHigh", {"--threads", "64", "-W", "s.txt"}, ParseOutcome::run, "W out=out.wav threads=64 file=s.txt"},
    {"ThreadsLeadingZeros", {"--threads", "007", "s.txt"}, ParseOutcome::run, " out=out.wav threads=7 file=s.txt"},
    // In the last place an option without a value of its own, or an unknown
    // dash argument, is the file's name.
    {"DashXIsAFile", {"-x"}, ParseOutcome::run, " out=out.wav file=-x"},
    {"LowerCaseSwitchIsAFile", {"-W", "-d"}, ParseOutcome::run, "W out=out.wav file=-d"},
    {"JoinedSwitchesAreAFile", {"-W", "-WD"}, ParseOutcome::run, "W out=out.wav file=-WD"},
    {"QuietLastIsAFile", {"-W", "-q"}, ParseOutcome::run, "W out=out.wav file=-q"},
    {"ThreadsLastIsAFile", {"-W", "--threads"}, ParseOutcome::run, "W out=out.wav file=--threads"},
    // Help and version end the examination as soon as they are met.
    {"HelpShort", {"-h"}, ParseOutcome::help, ""},
    {"HelpAfterSwitches", {"-W", "-D", "--help"}, ParseOutcome::help, ""},
    {"HelpBeforeAFile", {"-h", "missing.txt"}, ParseOutcome::help, ""},
    {"HelpBeforeABadCount", {"--help", "--threads", "0", "s.txt"}, ParseOutcome::help, ""},
    {"Version", {"--version"}, ParseOutcome::version, ""},
    {"VersionBeforeHelp", {"--version", "-h"}, ParseOutcome::version, ""},
    // The usage message.
    {"NoArgument", {}, ParseOutcome::refused, usage},
    {"WriteSwitchAlone", {"-W"}, ParseOutcome::refused, usage},
    {"SwitchAfterFile", {"s.txt", "-W"}, ParseOutcome::refused, usage},
    {"TwoFiles", {"s.txt", "s.txt"}, ParseOutcome::refused, usage},
    {"OutputTakesTheLastArgument", {"-W", "-o", "s.txt"}, ParseOutcome::refused, usage},
    {"HelpAfterTheFile", {"s.txt", "--help"}, ParseOutcome::refused, usage},
    // A value missing or one the option cannot take.
    {"OutputLast", {"-W", "--output"}, ParseOutcome::refused, "--output takes a file name"},
    {"ShortOutputAlone", {"-o"}, ParseOutcome::refused, "-o takes a file name"},
    {"PlotLast", {"-W", "--plot"}, ParseOutcome::refused, "--plot takes a file name"},
    {"ThreadsZero", {"--threads", "0", "-W", "s.txt"}, ParseOutcome::refused, "--threads takes a number from 1 to 64: 0"},
    {"ThreadsAboveTheBound", {"--threads", "65", "-W", "s.txt"}, ParseOutcome::refused,
     "--threads takes a number from 1 to 64: 65"},
    {"ThreadsFarAboveTheBound", {"--threads", "18446744073709551617", "s.txt"}, ParseOutcome::refused,
     "--threads takes a number from 1 to 64: 18446744073709551617"},
    {"ThreadsNegative", {"--threads", "-1", "-W", "s.txt"}, ParseOutcome::refused,
     "--threads takes a number from 1 to 64: -1"},
    {"ThreadsSigned", {"--threads", "+4", "s.txt"}, ParseOutcome::refused, "--threads takes a number from 1 to 64: +4"},
    {"ThreadsLeadingBlank", {"--threads", " 4", "s.txt"}, ParseOutcome::refused,
     "--threads takes a number from 1 to 64:  4"},
    {"ThreadsNotANumber", {"--threads", "many", "s.txt"}, ParseOutcome::refused,
     "--threads takes a number from 1 to 64: many"},
    {"ThreadsTrailingText", {"--threads", "4x", "-W", "s.txt"}, ParseOutcome::refused,
     "--threads takes a number from 1 to 64: 4x"},
    {"ThreadsTrailingBlank", {"--threads", "4 ", "s.txt"}, ParseOutcome::refused,
     "--threads takes a number from 1 to 64: 4 "},
    {"ThreadsEmpty", {"--threads", "", "-W", "s.txt"}, ParseOutcome::refused, "--threads takes a number from 1 to 64: "},
    // The session file taken for the count.
    {"ThreadsFileNameAsCount", {"-W", "--threads", "s.txt"}, ParseOutcome::refused,
     "--threads takes a number from 1 to 64: s.txt"},
    // The first refusal is the one reported.
    {"BadCountBeforeUsage", {"--threads", "0", "a", "b"}, ParseOutcome::refused,
     "--threads takes a number from 1 to 64: 0"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, Parse, testing::ValuesIn(cases), player_test::CaseName{});

}  // namespace
