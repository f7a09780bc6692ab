// The player's command line: tono-run [-W] [-D] [-o FILE] [--list]
// [--plot FILE] <input-file>, besides -h/--help and --version.
#pragma once

#include <cstdio>
#include <string>

#include "standard_stream.h"

namespace player {

struct Arguments {
    bool writeFile = false;  // "-W" (or "-o FILE"): write a WAV file instead of playing
    bool dump = false;       // "-D": print the engine's debug dump
    bool quiet = false;      // "-q": no echo and no comments
    // "-o FILE": the file to write, its format by its extension; "-" is
    // standard output.
    const char* outputName = "out.wav";
    bool outputChosen = false;  // "-o FILE" was given
    bool list = false;               // "--list": print the schedule as a table
    const char* plotFile = nullptr;  // "--plot FILE": draw the schedule into FILE
    unsigned threads = 0;            // "--threads N": render threads for "-W"; 0: one per usable core
    // The event file; "-" is standard input.
    const char* fileName = nullptr;
};

// What the command line asks for: a run with its arguments, the help or
// the version, or nothing but a refusal with its message.
enum class ParseOutcome { run, help, version, refused };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::run;
    Arguments args;
    std::string message;  // for a refusal: what the player prints
};

// Examines the arguments from left to right. Every option of the table in
// arguments.cpp ("-W", "-D", "-o FILE", "--list", "--plot FILE", ...) is
// recognised only as a whole argument, and as often as wanted; an option
// with a value takes the argument after it, whatever that is. The first
// other argument is the event file's name and must be the last, so that an
// unknown dash argument in the last place is a file name; so is "--threads"
// there, and so is "-q". "-o FILE" implies "-W". "--threads N" takes N from
// 1 to maxRenderThreads; a value that an option cannot take, or an option with a value in
// the last place, is refused with a message that names the option and what
// it takes. "-h"/"--help" and "--version" are the outcome as soon as they
// are met. Anything else is refused with the usage message. Nothing is
// printed and the process goes on: the caller acts on the outcome.
ParseResult parseArguments(int argc, char** argv);

// The help, and the player's and the library's version, on `to`; false when
// they could not be written out.
bool printHelp(std::FILE* to);
bool printVersion(std::FILE* to);

}  // namespace player
