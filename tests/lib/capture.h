// What a function writes to a stream, as text.
#pragma once

#include <cstdio>
#include <string>

namespace zoverar::testing {

template <class Writer>
std::string written_by(Writer write) {
    FILE* out = std::tmpfile();
    write(out);
    std::string text;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return text;
}

}  // namespace zoverar::testing
