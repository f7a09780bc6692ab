// Reading a session file's bytes as text for the editor, the way the player
// reads them: a byte-order mark chooses UTF-8 or UTF-16 (little or big
// endian), no mark means UTF-8, and every kind of line end becomes one.

function encodingOf(bytes) {
  if (bytes.length >= 2 && bytes[0] === 0xFF && bytes[1] === 0xFE) return 'utf-16le';
  if (bytes.length >= 2 && bytes[0] === 0xFE && bytes[1] === 0xFF) return 'utf-16be';
  return 'utf-8';
}

// The text without its byte-order mark, its lines ended by "\n" alone.
export function decodeSessionBytes(bytes) {
  // TextDecoder drops the mark of the encoding it decodes.
  return new TextDecoder(encodingOf(bytes)).decode(bytes).replace(/\r\n?/g, '\n');
}
