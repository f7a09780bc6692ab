// Renders a session and encodes it into a compressed file off the page's
// main thread: a fresh engine instance renders the frames in calls of 65536,
// and the codec module (codecs.wasm, the player's own encoder) encodes them.
// The file's bytes go out by their place in the file, a few calls' worth at
// a time; the next ones are made once the page asks for more, so that a
// slow file holds the render back.
//
// In:  { module, text, frames, codec, name }, then { more: true } after
//      each answer, or { stop: true } to end the file after what is encoded
// Out: { writes: [{ position, bytes }], frames } ..., then
//      { writes, frames, done: true } or { error }

import createCodecs from './codecs.js';
import { newStudio } from './engine.js';

const FRAMES_A_CALL = 65536;
const CALLS_AN_ANSWER = 4;
const WRITE_RECORD_BYTES = 16;   // { double position; uint32 offset; uint32 length }

let job = null;
let stopAsked = false;   // a stop that came while the job was starting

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

function answer(done) {
  const writes = takeWrites(job.codecs);
  self.postMessage({ writes, frames: job.at, done }, writes.map((write) => write.bytes));
}

function finish() {
  if (!job.codecs._codec_finish()) throw new Error(message(job.codecs) || `Write failed in close of ${job.name}`);
  answer(true);
  job.studio.free();
  job = null;
}

// The next few calls' frames, encoded.
function encodeMore() {
  const { studio, codecs } = job;
  for (let call = 0; call < CALLS_AN_ANSWER && job.at < job.frames; call++) {
    const frames = Math.min(FRAMES_A_CALL, job.frames - job.at);
    const samples = studio.render(frames);
    codecs.HEAP16.set(samples, codecs._codec_frames() >> 1);
    if (!codecs._codec_encode(frames)) throw new Error(message(codecs) || `Write error on ${job.name}`);
    job.at += frames;
  }
  if (job.at < job.frames) answer(false);
  else finish();
}

async function start({ module, text, frames, codec, name }) {
  const [codecs, studio] = await Promise.all([createCodecs(), newStudio(module)]);
  const report = studio.load(text);
  if (!report.ok) throw new Error(report.refusal.message);
  if (!codecs.ccall('codec_start', 'number', ['number', 'string'], [codec, name])) throw new Error(message(codecs));
  job = { codecs, studio, frames, name, at: 0 };
  encodeMore();
  if (stopAsked && job) finish();
}

self.onmessage = async ({ data }) => {
  try {
    if (data.stop) { if (job) finish(); else stopAsked = true; return; }
    if (data.more) { if (job) encodeMore(); return; }
    await start(data);
  } catch (error) {
    self.postMessage({ error: String(error && error.message || error) });
  }
};
