// Pitch notation: hertz, MIDI note numbers ("m69") and note names ("A4").
#pragma once

namespace zoverar {

// Reads a pitch at `p`: a plain number of hertz first, else "m" and a MIDI
// note number, else a note name "A" to "G" with an optional "#" or "b" and an
// octave number; a MIDI or octave number may be followed by one mark, "^"
// (a quarter-tone up), "v" (down) or a fraction such as ".25". On a match
// stores the frequency in hertz and returns the position after the pitch;
// otherwise returns null.
const char* parse_pitch(const char* p, double* hz);

}  // namespace zoverar
