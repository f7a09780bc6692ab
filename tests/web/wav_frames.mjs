// Frames of a 16-bit stereo out.wav, and where two runs of frames part.

export const WAV_HEADER_BYTES = 44;
export const FRAME_BYTES = 4;

export function wavFrameCount(wav) {
  return (wav.length - WAV_HEADER_BYTES) / FRAME_BYTES;
}

// The bytes of `count` frames from `from`.
export function wavFrames(wav, from, count) {
  const begin = WAV_HEADER_BYTES + from * FRAME_BYTES;
  return wav.subarray(begin, begin + count * FRAME_BYTES);
}

// null when `actual` holds the same frames as `expected`; otherwise a
// sentence naming the first frame that differs (counted from `from`) and
// both its values, or the difference in length.
export function framesDiffer(actual, expected, from = 0) {
  const shorter = Math.min(actual.length, expected.length);
  for (let at = 0; at < shorter; at++) {
    if (actual[at] === expected[at]) continue;
    const frame = Math.floor(at / FRAME_BYTES);
    const pair = (bytes) => {
      const view = new DataView(bytes.buffer, bytes.byteOffset + frame * FRAME_BYTES, FRAME_BYTES);
      return `(${view.getInt16(0, true)}, ${view.getInt16(2, true)})`;
    };
    const whole = actual.length - frame * FRAME_BYTES >= FRAME_BYTES && expected.length - frame * FRAME_BYTES >= FRAME_BYTES;
    return `frame ${from + frame} differs` + (whole ? `: ${pair(actual)} instead of ${pair(expected)}` : '');
  }
  if (actual.length !== expected.length) {
    return `${actual.length} bytes instead of ${expected.length} (${(actual.length - expected.length) / FRAME_BYTES} frames)`;
  }
  return null;
}
