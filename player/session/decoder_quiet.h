// Keeping the decoders beneath libsndfile off the terminal: libmpg123 prints
// its own notes, warnings and errors on standard error ("[src/libmpg123/
// parse.c:...] error: ...", "Warning: Xing stream size off by more than
// 1%..."), which would read as the player's own. libsndfile 1.2.0 with
// libmpg123 1.31 (Debian 12) does; to see whether a later pair still does,
// play an .mp3 of random bytes without this guard. The player says what
// went wrong itself, once, with the true reason.
#pragma once

#include <utility>

namespace player {

// While one lives, whatever the process writes on standard error is thrown
// away; the standard error of before comes back when it ends. Only around
// the decoders' own calls: the player's messages must never be made while
// one lives.
class DecoderQuiet {
public:
    DecoderQuiet();
    ~DecoderQuiet();
    DecoderQuiet(const DecoderQuiet&) = delete;
    DecoderQuiet& operator=(const DecoderQuiet&) = delete;

private:
    int saved_;  // the standard error of before, or -1 when it could not be kept
};

// Calls `call` with the decoders kept quiet, and returns what it returns.
template <class Call>
auto quietly(Call&& call) {
    const DecoderQuiet quiet;
    return std::forward<Call>(call)();
}

}  // namespace player
