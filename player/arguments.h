// The player's command line: tono-run [-W] [-D] [-o FILE] [--list]
// [--plot FILE] <input-file>, besides -h/--help and --version.
#pragma once

#include <cstring>

namespace player {

struct Arguments {
    bool writeFile = false;  // "-W": write a WAV file instead of playing
    bool dump = false;       // "-D": print the engine's debug dump
    // "-o FILE": the WAV file that -W writes; "-" is standard output.
    const char* outputName = "out.wav";
    bool outputChosen = false;
    bool list = false;               // "--list": print the schedule as a table
    const char* plotFile = nullptr;  // "--plot FILE": draw the schedule into FILE
    unsigned threads = 0;            // "--threads N": render threads for "-W"; 0 for every core
    // The event file; "-" is standard input.
    const char* fileName = nullptr;
};

// Whether `name` is "-", which stands for standard input as the event file
// and for standard output as the WAV file.
inline bool isStandardStream(const char* name) { return std::strcmp(name, "-") == 0; }

// Examines the arguments from left to right. Every option of the table in
// arguments.cpp ("-W", "-D", "-o FILE", "--list", "--plot FILE", ...) is
// recognised only as a whole argument, and as often as wanted; an option
// with a value takes the argument after it, whatever that is. The first
// other argument is the event file's name and must be the last, so that an
// unknown dash argument in the last place is a file name; so is "--threads"
// there. "--threads N" takes N from 1 to 64. "-h"/"--help" and "--version"
// print their text on standard output and end the run with status 0 as soon
// as they are met. Anything else prints the usage message and ends the run
// with status 1.
Arguments examineArguments(int argc, char** argv);

}  // namespace player
