// Decodes the user's recordings off the page's thread with the player's own
// decoder and resampler, compiled into the codec module (codecs.wasm): a
// file's bytes in, its 16-bit frames at the engine's rate out, transferred,
// or the player's message for a file that cannot be played. The module is
// fetched with the first recording, never before.
//
// In:  { id, name, bytes: ArrayBuffer }
// Out: { id, channels, samples: ArrayBuffer } or { id, refusal } or { id, error }

import createCodecs from './codecs.js';

let codecs = null;

// What the decoders beneath libsndfile print of their own (libmpg123's notes
// on a damaged file) is dropped: the player's message says what went wrong.
const printErr = (text) => { if (!codecs?.decodersQuiet) console.error(text); };

async function decode({ name, bytes }) {
  codecs ??= await createCodecs({ printErr });
  const size = bytes.byteLength;
  const at = codecs._malloc(Math.max(size, 1));
  if (at === 0) return { refusal: 'Out of memory' };
  try {
    codecs.HEAPU8.set(new Uint8Array(bytes), at);
    if (!codecs.ccall('recording_decode', 'number', ['number', 'number', 'string'], [at, size, name]))
      return { refusal: codecs.UTF8ToString(codecs._recording_message()) };
  } finally {
    codecs._free(at);
  }
  const channels = codecs._recording_channels(), frames = codecs._recording_frames();
  const from = codecs._recording_samples() >> 1;
  const samples = codecs.HEAP16.slice(from, from + channels * frames);
  codecs._recording_release();
  return { channels, samples: samples.buffer };
}

self.onmessage = async ({ data }) => {
  const { id } = data;
  try {
    const answer = await decode(data);
    self.postMessage({ id, ...answer }, answer.samples ? [answer.samples] : []);
  } catch (error) {
    self.postMessage({ id, error: String(error && error.message || error) });
  }
};
