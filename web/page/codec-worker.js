// Encodes a session into a compressed file off the page's main thread: a
// render worker of its own (codec-render-worker.js) renders the frames in
// calls of 65536, a few calls ahead, while the codec module (codecs.wasm,
// the player's own encoder) encodes the ones before. The file's bytes go out
// by their place in the file, a few calls' worth at a time; the next ones
// are made once the page has written those, so that a slow file holds the
// render back.
//
// In:  { module, text, frames, codec, name }, then { more: true } after
//      each answer, or { stop: true } to end the file after what is encoded
// Out: { writes: [{ position, bytes }], frames } ..., then
//      { writes, frames, done: true } or { error }

import createCodecs from './codecs.js';

const FRAMES_A_CALL = 65536;
const CALLS_AN_ANSWER = 4;
const CALLS_AHEAD = 4;
const WRITE_RECORD_BYTES = 16;   // { double position; uint32 offset; uint32 length }

let stopped = false;
let pageAsked = null;            // resolves when the page asks for more

// The writes the encoder made since the last answer, copied out.
function takeWrites(codecs) {
  const count = codecs._codec_write_count();
  if (count === 0) return [];
  const records = new DataView(codecs.HEAPU8.buffer, codecs._codec_writes(), count * WRITE_RECORD_BYTES);
  const bytes = codecs._codec_write_bytes();
  const writes = [];
  for (let i = 0; i < count; i++) {
    const at = i * WRITE_RECORD_BYTES;
    const position = records.getFloat64(at, true);
    const offset = records.getUint32(at + 8, true), length = records.getUint32(at + 12, true);
    writes.push({ position, bytes: codecs.HEAPU8.slice(bytes + offset, bytes + offset + length).buffer });
  }
  codecs._codec_writes_taken();
  return writes;
}

const message = (codecs) => codecs.UTF8ToString(codecs._codec_message());

function answer(codecs, frames, done) {
  const writes = takeWrites(codecs);
  self.postMessage({ writes, frames, done }, writes.map((write) => write.bytes));
}

// The render worker, its calls answered in the order they were asked.
function startRenderer(module, text) {
  const renderer = new Worker('codec-render-worker.js', { type: 'module' });
  const waiting = [];
  let failure = null;
  const ready = new Promise((resolve, reject) => {
    renderer.onmessage = ({ data }) => {
      if (data.error) {
        failure = new Error(data.error);
        reject(failure);
        for (const call of waiting.splice(0)) call.reject(failure);
        return;
      }
      if (data.ready) { resolve(); return; }
      waiting.shift().resolve(new Int16Array(data.samples));
    };
  });
  renderer.postMessage({ module, text });
  return {
    ready,
    ask(frames) {
      return new Promise((resolve, reject) => {
        if (failure) { reject(failure); return; }
        waiting.push({ resolve, reject });
        renderer.postMessage({ frames });
      });
    },
    end() { renderer.terminate(); },
  };
}

async function encode({ module, text, frames, codec, name }) {
  const renderer = startRenderer(module, text);
  try {
    const [codecs] = await Promise.all([createCodecs(), renderer.ready]);
    if (!codecs.ccall('codec_start', 'number', ['number', 'string'], [codec, name])) throw new Error(message(codecs));
    const calls = [];
    let asked = 0;
    const askAhead = () => {
      while (calls.length < CALLS_AHEAD && asked < frames) {
        const count = Math.min(FRAMES_A_CALL, frames - asked);
        calls.push({ count, samples: renderer.ask(count) });
        asked += count;
      }
    };
    let at = 0, call = 0;
    askAhead();
    while (at < frames && !stopped) {
      const { count, samples } = calls.shift();
      askAhead();
      codecs.HEAP16.set(await samples, codecs._codec_frames() >> 1);
      if (!codecs._codec_encode(count)) throw new Error(message(codecs) || `Write error on ${name}`);
      at += count;
      if (++call % CALLS_AN_ANSWER === 0 && at < frames) {
        const more = new Promise((resolve) => { pageAsked = resolve; });
        answer(codecs, at, false);
        await more;
      }
    }
    if (!codecs._codec_finish()) throw new Error(message(codecs) || `Write failed in close of ${name}`);
    answer(codecs, at, true);
  } finally {
    renderer.end();
  }
}

self.onmessage = ({ data }) => {
  if (data.stop || data.more) {
    stopped = stopped || Boolean(data.stop);
    if (pageAsked) pageAsked();
    pageAsked = null;
    return;
  }
  encode(data).catch((error) => self.postMessage({ error: String(error && error.message || error) }));
};
