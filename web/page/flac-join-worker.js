// The signature of a FLAC file made in pieces (flac-pieces.js), worked out
// off the page's main thread: the pieces' samples come in the file's order
// and go into libFLAC's MD5, in the codec module; at the end the first
// piece's metadata is made the whole file's.
//
// In:  { codecs } (the compiled codec module), then { samples: [ArrayBuffer] }
//      for each piece in order, then { head, frames, smallest, largest }
// Out: { head } the whole file's metadata, or { error }

import createCodecs from './codecs.js';

let ready = null;

self.onmessage = ({ data }) => {
  if (data.codecs) {
    const module = data.codecs;
    ready = createCodecs({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
        return {};
      },
    }).then((codecs) => { codecs._flac_join_start(); return codecs; });
    return;
  }
  ready = ready.then((codecs) => {
    if (data.samples) {
      for (const buffer of data.samples) {
        const samples = new Int16Array(buffer);
        codecs.HEAP16.set(samples, codecs._flac_join_frames() >> 1);
        codecs._flac_join_add(samples.length / 2);
      }
      return codecs;
    }
    const head = new Uint8Array(data.head);
    const at = codecs._malloc(head.length);
    try {
      codecs.HEAPU8.set(head, at);
      if (!codecs._flac_join_head(at, head.length, data.frames, data.smallest, data.largest))
        throw new Error('The FLAC file\'s first piece has no STREAMINFO');
      const whole = codecs.HEAPU8.slice(at, at + head.length).buffer;
      self.postMessage({ head: whole }, [whole]);
    } finally {
      codecs._free(at);
    }
    return codecs;
  }).catch((error) => {
    self.postMessage({ error: String(error && error.message || error) });
    ready = new Promise(() => {});
  });
};
