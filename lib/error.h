// The library's fatal error routine.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define ZOVERAR_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define ZOVERAR_PRINTF(fmt_index, first_arg)
#endif

namespace zoverar {

// Prints the formatted message and one newline on stderr, then ends the
// process with exit status 1. Every fatal condition of the library ends here.
[[noreturn]] void error(const char* format, ...) ZOVERAR_PRINTF(1, 2);

}  // namespace zoverar
