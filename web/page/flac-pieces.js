// A FLAC download made in pieces, as many at once as the machine has cores:
// the session is cut on frame boundaries of the encoder's, each piece is
// rendered and encoded by a Worker (flac-piece-worker.js) with the player's
// own encoder, and the pieces are joined in order into one FLAC file, the
// same bytes as one encoder writes for the whole session. A Worker of its
// own (flac-join-worker.js) signs the samples in order, and the file's
// metadata is made to count all the pieces at the end.
//
// A piece is handed out only while few enough wait to be written, so a slow
// disk holds the render back and at most a few pieces' samples and bytes
// are held. cancel() ends the file after the pieces written so far (at
// least the first): a shorter file, whole, as the player's cut-back leaves
// one.
//
// events: { onProgress(done, total), onDone(file, frames), onError(text) }

// 16 calls of the engine's (about 24 s of sound): a multiple of every
// block size the encoder uses, and an hour makes 152 pieces.
export const PIECE_FRAMES = 1 << 20;
// More Workers than this gain little: the join, the disk and the memory
// of each (its engine and encoder) bound them.
const MOST_WORKERS = 8;
// Pieces held, rendered but not yet written, for each Worker.
const PIECES_A_WORKER_AHEAD = 2;

let compiledCodecs = null;

// The codec module compiled once, for every Worker of every download.
function codecsModule() {
  if (!compiledCodecs) {
    compiledCodecs = (async () => {
      const response = await fetch('codecs.wasm');
      if (!response.ok) throw new Error(`Can't load codecs.wasm: ${response.status} ${response.statusText}`);
      if (typeof WebAssembly.compileStreaming === 'function' &&
          response.headers.get('Content-Type')?.split(';')[0].trim() === 'application/wasm')
        return WebAssembly.compileStreaming(response);
      return WebAssembly.compile(await response.arrayBuffer());
    })();
    compiledCodecs.catch(() => { compiledCodecs = null; });
  }
  return compiledCodecs;
}

// The pieces of `frames` frames, `pieceFrames` each but the last (a session
// without frames has one piece without frames).
export function flacPieces(frames, pieceFrames = PIECE_FRAMES) {
  const ranges = [];
  for (let start = 0; start < frames || ranges.length === 0; start += pieceFrames)
    ranges.push({ index: ranges.length, start, end: Math.min(frames, start + pieceFrames) });
  return ranges;
}

export function workersForPieces(count, most = MOST_WORKERS) {
  const cores = Math.max(1, navigator.hardwareConcurrency || 2);
  return Math.max(1, Math.min(most, cores, count));
}

export class FlacPieces {
  #events;
  #job = null;

  constructor(events) { this.#events = events; }

  get running() { return this.#job !== null; }

  // options: { pieceFrames, workers } to set how the file is cut and by how
  // many (a multiple of 4096 frames, the encoder's block).
  start(module, source, frames, file, name, options = {}) {
    this.abandon();
    const ranges = flacPieces(frames, options.pieceFrames || PIECE_FRAMES);
    const job = {
      workers: [], joiner: null, ranges, done: new Array(ranges.length).fill(null),
      handedOut: 0, joined: 0, written: 0, framesWritten: 0, at: 0, head: null,
      smallest: 0, largest: 0, stopping: false, ending: false, writing: Promise.resolve(),
    };
    this.#job = job;
    const total = frames;
    const live = () => this.#job === job;
    const fail = (text) => {
      if (!live()) return;
      this.abandon();
      this.#events.onError(text);
    };
    const count = workersForPieces(ranges.length, options.workers || MOST_WORKERS);
    const ahead = count * PIECES_A_WORKER_AHEAD;

    const handOut = (worker) => {
      if (job.stopping || job.handedOut >= ranges.length || job.handedOut >= job.written + ahead) {
        worker.idle = true;
        return;
      }
      worker.idle = false;
      worker.postMessage(ranges[job.handedOut++]);
    };
    const handOutToIdle = () => { for (const worker of job.workers) if (worker.idle) handOut(worker); };

    const writeFailed = (error) => fail(`Write error on ${name}: ${error && error.message || error}`);

    // After the pieces written: the file's metadata made to count them,
    // written over the first piece's, and the file handed on.
    const end = () => {
      if (job.ending) return;
      job.ending = true;
      for (const worker of job.workers) worker.terminate();
      job.workers = [];
      job.writing = job.writing.then(() => new Promise((resolve, reject) => {
        job.joiner.onmessage = ({ data }) => (data.error ? reject(new Error(data.error)) : resolve(data.head));
        const head = job.head.slice(0);
        job.joiner.postMessage({ head, frames: job.framesWritten, smallest: job.smallest, largest: job.largest }, [head]);
      }).then((head) => file.write(0, new Uint8Array(head)).catch((error) => { throw { writing: error }; })));
      job.writing.then(() => {
        if (!live()) return;
        job.joiner.terminate();
        this.#job = null;
        this.#events.onDone(file, job.framesWritten);
      }, (error) => (error && error.writing ? writeFailed(error.writing) : fail(String(error && error.message || error))));
    };

    // The pieces that are next in the file, each written and signed in its
    // turn; once the file is cancelled, none after those written.
    const join = () => {
      while (!job.ending && job.joined < ranges.length && job.done[job.joined]) {
        const piece = job.done[job.joined];
        job.done[job.joined] = null;
        job.joined++;
        job.writing = job.writing.then(async () => {
          if (!live() || job.ending || (job.stopping && job.written > 0)) return;
          if (piece.index === 0) {
            job.head = piece.head;
            job.at = piece.head.byteLength;
            await file.write(0, new Uint8Array(piece.head.slice(0)));
          }
          job.joiner.postMessage({ samples: piece.samples }, piece.samples);
          await file.write(job.at, new Uint8Array(piece.body));
          job.at += piece.body.byteLength;
          job.written++;
          job.framesWritten += piece.frames;
          if (piece.body.byteLength > 0) {
            job.smallest = job.smallest === 0 ? piece.smallest : Math.min(job.smallest, piece.smallest);
            job.largest = Math.max(job.largest, piece.largest);
          }
          if (!live()) return;
          if (job.written === ranges.length || job.stopping) { end(); return; }
          this.#events.onProgress(job.framesWritten, total);
          handOutToIdle();
        });
        job.writing.catch(writeFailed);
      }
    };

    job.end = end;
    job.joiner = new Worker('flac-join-worker.js', { type: 'module' });
    job.joiner.onerror = (event) => {
      event.preventDefault();
      fail('The file could not be rendered: ' + (event.message || 'the FLAC joiner failed'));
    };
    job.joiner.onmessage = ({ data }) => { if (data.error) fail(data.error); };

    codecsModule().then((codecs) => {
      if (!live()) return;
      job.joiner.postMessage({ codecs });
      for (let i = 0; i < count; i++) {
        const worker = new Worker('flac-piece-worker.js', { type: 'module' });
        worker.onmessage = ({ data }) => {
          if (!live() || job.ending) return;
          if (data.error) { fail(data.error); return; }
          job.done[data.index] = data;
          handOut(worker);
          join();
        };
        worker.onerror = (event) => {
          event.preventDefault();
          fail('The file could not be rendered: ' + (event.message || 'a FLAC piece\'s worker failed'));
        };
        worker.postMessage({ module, codecs, text: source, name });
        job.workers.push(worker);
        handOut(worker);
      }
    }, (error) => fail(String(error && error.message || error)));
    this.#events.onProgress(0, frames);
  }

  // Ends the file after the pieces written, once there is one: the pieces
  // still being encoded or waiting to be written are dropped.
  cancel() {
    const job = this.#job;
    if (!job || job.stopping) return;
    job.stopping = true;
    if (job.written > 0) job.end();
  }

  // Drops the download and what it was writing.
  abandon() {
    const job = this.#job;
    if (!job) return;
    this.#job = null;
    for (const worker of job.workers) worker.terminate();
    if (job.joiner) job.joiner.terminate();
  }
}
