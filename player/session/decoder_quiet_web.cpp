// In the browser's codec module standard error is the console, through the
// module's printErr: while a DecoderQuiet lives the module says so
// (Module.decodersQuiet is above 0), and the page's printErr drops what
// comes meanwhile.
#include "decoder_quiet.h"

#include <emscripten/emscripten.h>

#include <cstdio>

namespace {

// The count of quiet spans of before, which the new one goes above.
EM_JS(int, beginQuiet, (), {
    const before = Module.decodersQuiet || 0;
    Module.decodersQuiet = before + 1;
    return before;
});

EM_JS(void, endQuiet, (int before), { Module.decodersQuiet = before; });

}  // namespace

namespace player {

// saved_ keeps the count of before, given back at the end.
DecoderQuiet::DecoderQuiet() : saved_(0) {
    std::fflush(stderr);
    saved_ = beginQuiet();
}

DecoderQuiet::~DecoderQuiet() {
    std::fflush(stderr);
    endQuiet(saved_);
}

}  // namespace player
