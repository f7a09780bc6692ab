// What tono_set answers for a spec text on a new context: the message of a
// rejected text, or an empty text when it was placed.
#pragma once

#include <cstdlib>
#include <string>

#include "zoverar.h"

namespace zoverar::testing {

inline std::string spec_message(const char* spec) {
    tono_ctx* ctx = tono_init(44100);
    char* message = tono_set(ctx, 1, 0, 0, spec);
    std::string text = message != nullptr ? message : "";
    std::free(message);
    tono_term(ctx);
    return text;
}

}  // namespace zoverar::testing
