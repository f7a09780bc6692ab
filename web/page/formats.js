// The formats of the download: WAV, rendered by download.js, and the
// compressed ones, which the codec worker (codec-worker.js) renders and
// encodes with the player's own encoder, compiled into codecs.wasm. That
// module is fetched only when a compressed format is first chosen.
//
// A compressed file is written piece by piece as it is encoded: straight
// into a file that the user picks, where the browser can write one as it
// grows (the save picker), else into memory and saved when it is whole.

import { framesPerSecond } from './facts.js';
import { FlacPieces } from './flac-pieces.js';

const WAV_HEADER_BYTES = 44;

// The formats in the order they are offered. `codec` is the codec module's
// number for it. The size shown before a download is the format's usual
// rate for a session, from the player's files of the examples at its
// settings: FLAC holds 19 % of the WAV's bytes for tones and 66 % under a
// noise bed, Vorbis 16 to 78 kbit/s, Opus 52 to 103, MP3 27 to 79.
export const FORMATS = [
  { key: 'wav', label: 'WAV', extension: 'wav', type: 'audio/wav', codec: 0 },
  { key: 'flac', label: 'FLAC', extension: 'flac', type: 'audio/flac', codec: 1, shareOfWav: 0.4 },
  { key: 'vorbis', label: 'Ogg Vorbis', extension: 'ogg', type: 'audio/ogg', codec: 2, bitsPerSecond: 48000 },
  { key: 'opus', label: 'Opus', extension: 'opus', type: 'audio/ogg', codec: 3, bitsPerSecond: 64000 },
  { key: 'mp3', label: 'MP3', extension: 'mp3', type: 'audio/mpeg', codec: 4, bitsPerSecond: 56000 },
];
export const formatOf = (key) => FORMATS.find((format) => format.key === key) || FORMATS[0];

// The player's advice for a session too long for out.wav, after its message.
export const COMPRESSED_ADVICE = '; a .flac, .ogg, .opus or .mp3 file holds it';

// The file's size for `frames` frames: exact for WAV, else as the format's
// usual rate gives it.
export function expectedBytes(format, frames) {
  const wav = WAV_HEADER_BYTES + 4 * frames;
  if (format.codec === 0) return wav;
  if (format.shareOfWav) return Math.round(wav * format.shareOfWav);
  return Math.round(format.bitsPerSecond / 8 * frames / framesPerSecond);
}

export function sizeText(bytes) {
  if (bytes >= 1e9) return `${(bytes / 1e9).toFixed(1)} GB`;
  if (bytes >= 1e6) return `${(bytes / 1e6).toFixed(1)} MB`;
  return `${Math.max(1, Math.round(bytes / 1e3))} kB`;
}

// Whether this browser lets the page write a file as it grows.
export const canStreamToFile = () => typeof window.showSaveFilePicker === 'function';

// Asks where to save `name`; null when the user declines. A refusal of
// another kind is thrown.
export async function pickFile(format, name) {
  try {
    return await window.showSaveFilePicker({
      suggestedName: name,
      types: [{ description: format.label, accept: { [format.type]: ['.' + format.extension] } }],
    });
  } catch (error) {
    if (error && error.name === 'AbortError') return null;
    throw error;
  }
}

// The file in memory: pieces in order, each write put at its place, so that
// a header written back at the end lands where it belongs.
export class MemoryFile {
  #parts = [];    // Uint8Array pieces, end to end
  #length = 0;

  async write(position, bytes) {
    let at = 0;
    let from = 0;
    // Over what is there already: a header mended at the end.
    for (const part of this.#parts) {
      if (from >= bytes.length || position + from >= this.#length) break;
      const end = at + part.length;
      if (position + from < end) {
        const into = position + from - at;
        const count = Math.min(part.length - into, bytes.length - from);
        part.set(bytes.subarray(from, from + count), into);
        from += count;
      }
      at = end;
    }
    if (from < bytes.length) {
      if (position + from > this.#length) this.#parts.push(new Uint8Array(position + from - this.#length));
      this.#parts.push(bytes.slice(from));
      this.#length = Math.max(this.#length, position + bytes.length);
    }
  }

  get size() { return this.#length; }
  blob(type) { return new Blob(this.#parts, { type }); }
}

// A file that the user picked, written as it grows: nothing of it is held
// in the page. Until close() the browser keeps the writes aside, and a
// file not closed keeps what it held before.
export class PickedFile {
  #writable;
  #length = 0;
  constructor(writable) { this.#writable = writable; }

  static async open(handle) { return new PickedFile(await handle.createWritable()); }

  async write(position, bytes) {
    await this.#writable.write({ type: 'write', position, data: bytes });
    this.#length = Math.max(this.#length, position + bytes.length);
  }

  get size() { return this.#length; }
  close() { return this.#writable.close(); }
  abort() { return this.#writable.abort().catch(() => {}); }
}

// One compressed file rendered and encoded by the codec worker into `file`
// (a MemoryFile or a PickedFile); a FLAC file is made in pieces, in as many
// Workers as there are cores (flac-pieces.js), unless `options.serial` asks
// for the one codec worker. The worker encodes a piece only once the
// one before is written, so a slow disk holds the render back rather than
// filling the memory. cancel() ends the file after the frames encoded so
// far, as the player does on a stop signal: a shorter file, whole.
//
// events: { onProgress(done, total), onDone(file, frames), onError(text) }
export class EncodedRender {
  constructor(events) {
    this.events = events;
    this.worker = null;
    this.pieces = new FlacPieces(events);
  }

  get running() { return this.worker !== null || this.pieces.running; }

  // options: { serial } for FLAC by the one codec worker; else FlacPieces's.
  start(module, source, frames, format, file, name, options = {}) {
    this.abandon();
    if (format.key === 'flac' && !options.serial) {
      this.pieces.start(module, source, frames, file, name, options);
      return;
    }
    const worker = new Worker('codec-worker.js', { type: 'module' });
    this.worker = worker;
    let writing = Promise.resolve();
    const fail = (text) => {
      if (this.worker !== worker) return;
      this.abandon();
      this.events.onError(text);
    };
    worker.onmessage = ({ data }) => {
      if (this.worker !== worker) return;
      if (data.error) { fail(data.error); return; }
      writing = writing.then(async () => {
        for (const { position, bytes } of data.writes || []) await file.write(position, new Uint8Array(bytes));
      });
      writing.then(() => {
        if (this.worker !== worker) return;
        if (data.done) {
          this.worker = null;
          worker.terminate();
          this.events.onDone(file, data.frames);
          return;
        }
        this.events.onProgress(data.frames, frames);
        worker.postMessage({ more: true });
      }, (error) => {
        // The player's message for a write that failed.
        fail(`Write error on ${name}: ${error && error.message || error}`);
      });
    };
    worker.onerror = (event) => {
      event.preventDefault();
      fail('The file could not be rendered: ' + (event.message || 'the codec worker failed'));
    };
    worker.postMessage({ module, text: source, frames, codec: format.codec, name });
    this.events.onProgress(0, frames);
  }

  // Ends the file after what is encoded: the worker closes it properly.
  cancel() {
    if (this.worker) this.worker.postMessage({ stop: true });
    this.pieces.cancel();
  }

  // Drops the render and what it was writing.
  abandon() {
    if (this.worker) this.worker.terminate();
    this.worker = null;
    this.pieces.abandon();
  }
}
