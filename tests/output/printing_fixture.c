/* A library that prints the way PortAudio prints its diagnostics: through a
   variadic helper of its own that hands its arguments to vfprintf. Built
   twice, so that the call reaches the C library through each kind of
   import slot (see CMakeLists.txt). */
#include <stdarg.h>
#include <stdio.h>

static int say(FILE *to, const char *format, ...) {
    va_list args;
    va_start(args, format);
    const int written = vfprintf(to, format, args);
    va_end(args);
    return written;
}

int FIXTURE_PRINT(FILE *to, const char *text) { return say(to, "%s", text); }
