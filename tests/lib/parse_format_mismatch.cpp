// Must not compile: "%d" stores an integer, and a double is given for it.
#include "scanner.h"

int main() {
    const char* text = "1";
    zoverar::parse_cursor cursor{text, text, text};
    double wrong = 0;
    return zoverar::parse(&cursor, "%d", &wrong);
}
