// Mending a compressed file that a failed write cut short: the file is cut
// back to the last whole FLAC frame, Ogg page or MP3 frame it holds, so that
// every decoder reads it as a shorter file of the same format.
#pragma once

#include <cstdint>
#include <vector>

namespace player {

// Cuts the FLAC file open as `fd`, `size` bytes long, back to its last whole
// frame, and makes its STREAMINFO give the samples those frames hold. Its
// MD5 stays only when the encoder wrote it for exactly those samples, and is
// otherwise zero ("unknown"). `writeEnds` are the file offsets where each of
// the encoder's writes ended, in order: the encoder writes each metadata
// block and each frame in one piece, and a frame has no length field of its
// own. A file whose metadata did not all land is cut back to the metadata
// blocks that did, the last of them marked as the last.
void cutFlacBack(int fd, uint64_t size, const std::vector<uint64_t>& writeEnds);

// Cuts the Ogg file open as `fd`, `size` bytes long, back to its last whole
// page, and marks that page as the end of its stream.
void cutOggBack(int fd, uint64_t size);

// Cuts the MP3 file open as `fd`, `size` bytes long, back to its last whole
// MPEG audio frame (after an ID3v2 tag at its start, if there is one).
void cutMp3Back(int fd, uint64_t size);

}  // namespace player
