// The WAV file's few calls that differ by operating system: the mode of
// standard output, a write that a stop can end, and the header's rewrite.
#pragma once

#include <cstddef>
#include <cstdio>

namespace player {

// Standard output carries bytes as they are, with no line-end translation.
void useBinaryMode(std::FILE* out);

enum class WriteEnd { done, stopped, failed };

// Writes all len bytes into the unbuffered stream out. On failed, *reason
// holds the cause (an errno value).
WriteEnd writeAll(std::FILE* out, const void* buf, std::size_t len, int* reason);

// Writes the header over the file's first bytes and leaves the position at
// the end. On failure errno holds the cause.
bool rewriteAtStart(std::FILE* out, const void* header, std::size_t size);

}  // namespace player
