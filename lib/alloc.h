// Allocation that never hands back null: lack of memory is fatal.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "error.h"

namespace zoverar {

// A new record, value-initialised (zero-filled for the engine's plain
// records) or copied from `args`. Released with `delete`.
template <class T, class... Args>
T* make_record(Args&&... args) {
    T* record = new (std::nothrow) T{std::forward<Args>(args)...};
    if (record == nullptr) error("Out of memory");
    return record;
}

// A malloc'ed copy of `text`, for messages the caller releases with free().
inline char* copy_text(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy == nullptr) error("Out of memory");
    std::memcpy(copy, text, size);
    return copy;
}

}  // namespace zoverar
