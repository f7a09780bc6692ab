// Redirecting the calls that one loaded library makes to functions of
// another, through the slots of its own import table.
#pragma once

#include <cstddef>

namespace out_portaudio {

struct import_redirect {
    const char* name;   // the imported function, as the library names it
    void* replacement;  // a function of the same type
};

// In the loaded shared library that holds the code at `inside`, points each
// slot through which it calls one of the named functions at that function's
// replacement: the slots of its procedure linkage table and, for a library
// built to call without one, those of its global offset table. Nothing
// outside that library calls through them. Returns how many slots now lead
// to a replacement; 0 when `inside` lies in the program itself, in no shared
// library, or on a processor whose relocations are not known here.
std::size_t redirect_imports(const void* inside, const import_redirect* redirects, std::size_t count);

// Gives every slot redirected so far its former value again.
void undo_import_redirects();

}  // namespace out_portaudio
