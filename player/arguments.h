// The player's command line: tono-run [-W] [-D] <input-file>.
#pragma once

namespace player {

struct Arguments {
    bool writeFile = false;  // "-W": write out.wav instead of playing
    bool dump = false;       // "-D": print the engine's debug dump
    bool list = false;               // "--list": print the schedule as a table
    const char* plotFile = nullptr;  // "--plot FILE": draw the schedule into FILE
    unsigned threads = 0;            // "--threads N": render threads for "-W"; 0 for every core
    const char* fileName = nullptr;
};

// Examines the arguments from left to right. "-W", "-D" and "--list"
// (exactly, and as often as wanted) set their switches; "--plot" takes the
// argument after it, whatever that is, as its file. The first other argument
// is the event file's name and must be the last. Anything else prints the usage
// message and ends the run. "--threads N" (N from 1 to 64), anywhere but
// in the last place, sets the number of threads that render out.wav.
Arguments examineArguments(int argc, char** argv);

}  // namespace player
