// Rendering a session's out.wav off the main thread: the frames are split in
// pieces, each rendered by its own Worker (render-worker.js) from a fresh
// engine instance that skips to the piece's start, so the pieces join bit for
// bit; the chunks are gathered in order into one Blob, exactly the bytes that
// tono-run -W writes.

import { mostFrames } from './facts.js';

const CHUNKS_A_BLOB = 64;          // 16 MiB of frames gathered into one Blob part
// One Worker renders an hour of 8 channels in about 7.6 s on a 15-core
// machine, two in 4.2 s, four in 2.5 s and eight in 1.9 s; more gain little.
const FRAMES_A_WORKER = 1 << 22;   // about 95 s of sound before a second Worker pays
const MOST_WORKERS = 8;

// How many Workers share a session of `frames` frames: one a core, at most
// MOST_WORKERS, and none for less than FRAMES_A_WORKER frames.
export function workersFor(frames) {
  const cores = Math.max(1, navigator.hardwareConcurrency || 2);
  return Math.max(1, Math.min(MOST_WORKERS, cores, Math.ceil(frames / FRAMES_A_WORKER)));
}

// The pieces' frame ranges, each but the last a whole number of calls long.
export function pieces(frames, count) {
  const calls = Math.ceil(frames / mostFrames);
  const ranges = [];
  for (let i = 0, call = 0; i < count; i++) {
    const next = Math.round(calls * (i + 1) / count);
    const start = call * mostFrames, end = Math.min(next * mostFrames, frames);
    if (end > start || i === 0) ranges.push({ start, end });
    call = next;
  }
  return ranges;
}

export class WavRender {
  // events: { onProgress(done, total), onDone(blob), onError(text) }
  constructor(events) {
    this.events = events;
    this.workers = [];
  }

  get running() { return this.workers.length > 0; }

  start(module, source, frames, workerCount = workersFor(frames)) {
    this.cancel();
    const ranges = pieces(frames, workerCount);
    const parts = ranges.map(() => ({ blobs: [], chunks: [], done: false }));
    let rendered = 0;
    const workers = ranges.map((range, index) => {
      const worker = new Worker('render-worker.js', { type: 'module' });
      const part = parts[index];
      worker.onmessage = ({ data }) => {
        if (this.workers !== workers) return;
        if (data.error) { this.cancel(); this.events.onError(data.error); return; }
        if (data.chunk) {
          part.chunks.push(data.chunk);
          if (part.chunks.length === CHUNKS_A_BLOB) part.blobs.push(new Blob(part.chunks.splice(0)));
          rendered += data.frames;
          this.events.onProgress(rendered, frames);
        }
        if (data.done) {
          part.done = true;
          worker.terminate();
          if (parts.every((p) => p.done)) {
            this.workers = [];
            const all = parts.flatMap((p) => [...p.blobs, ...p.chunks]);
            this.events.onDone(new Blob(all, { type: 'audio/wav' }));
          }
        }
      };
      worker.onerror = (event) => {
        if (this.workers !== workers) return;
        event.preventDefault();
        this.cancel();
        this.events.onError('The file could not be rendered: ' + (event.message || 'the render worker failed'));
      };
      worker.postMessage({ module, text: source, start: range.start, end: range.end, header: index === 0 });
      return worker;
    });
    this.workers = workers;
    this.events.onProgress(0, frames);
  }

  cancel() {
    for (const worker of this.workers) worker.terminate();
    this.workers = [];
  }
}
