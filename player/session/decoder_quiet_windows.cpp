// Standard error pointed at NUL for a while, and back.
#include "decoder_quiet.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace player {

DecoderQuiet::DecoderQuiet() : saved_(-1) {
    std::fflush(stderr);
    const int nowhere = _open("NUL", _O_WRONLY);
    if (nowhere < 0) return;
    saved_ = _dup(2);
    if (saved_ >= 0 && _dup2(nowhere, 2) < 0) {
        _close(saved_);
        saved_ = -1;
    }
    _close(nowhere);
}

DecoderQuiet::~DecoderQuiet() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    _dup2(saved_, 2);
    _close(saved_);
}

}  // namespace player
