// Renders and encodes pieces of a FLAC file, one after another, for the page
// (flac-pieces.js): a fresh engine instance loads the session and moves on
// to each piece's first frame, exactly as rendering up to there would; the
// codec module (the player's own encoder) encodes the piece as a file of its
// own, and ends it with its frames numbered for their place in the whole
// file. The pieces a worker is given come later and later in the session.
//
// In:  { module, codecs, text, name } (the compiled engine and codec
//      modules), then { index, start, end } a piece (frames [start, end))
// Out: { index, head, body, samples: [ArrayBuffer], frames, smallest,
//      largest } a piece (head: the file's metadata, only for piece 0),
//      or { error }

import createCodecs from './codecs.js';
import { newStudio } from './engine.js';

let setUp = null;      // { studio, codecs, name, at }: at is the engine's next frame

const message = (codecs) => codecs.UTF8ToString(codecs._flac_piece_message());

// The codec module from its compiled form, which the page shares among its
// workers.
function codecsFrom(module) {
  return createCodecs({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  });
}

async function start({ module, codecs, text, name }) {
  const [studio, codecModule] = await Promise.all([newStudio(module), codecsFrom(codecs)]);
  const report = studio.load(text);
  if (!report.ok) throw new Error(report.refusal.message);
  return { studio, codecs: codecModule, name, at: 0 };
}

function encodePiece({ studio, codecs, name }, { index, start, end }) {
  if (!codecs.ccall('flac_piece_start', 'number', ['string'], [name])) throw new Error(message(codecs));
  const most = studio.facts.mostFrames;
  const samples = [];
  for (let at = start; at < end; at += most) {
    const frames = Math.min(most, end - at);
    const rendered = studio.render(frames);
    codecs.HEAP16.set(rendered, codecs._flac_piece_frames() >> 1);
    if (!codecs._flac_piece_encode(frames)) throw new Error(message(codecs));
    samples.push(rendered.slice().buffer);
  }
  if (!codecs._flac_piece_finish(start)) throw new Error(message(codecs));
  const copy = (at, size) => codecs.HEAPU8.slice(at, at + size).buffer;
  return {
    index,
    head: index === 0 ? copy(codecs._flac_piece_head(), codecs._flac_piece_head_size()) : null,
    body: copy(codecs._flac_piece_body(), codecs._flac_piece_body_size()),
    samples,
    frames: end - start,
    smallest: codecs._flac_piece_smallest_frame(),
    largest: codecs._flac_piece_largest_frame(),
  };
}

let queue = Promise.resolve();

self.onmessage = ({ data }) => {
  queue = queue.then(async () => {
    if (data.module) { setUp = await start(data); return; }
    if (data.start > setUp.at) setUp.studio.skip(data.start - setUp.at);
    setUp.at = data.end;
    const piece = encodePiece(setUp, data);
    self.postMessage(piece, [piece.body, ...piece.samples, ...(piece.head ? [piece.head] : [])]);
  }).catch((error) => {
    self.postMessage({ error: String(error && error.message || error) });
    queue = new Promise(() => {});   // nothing more: the page ends the file
  });
};
