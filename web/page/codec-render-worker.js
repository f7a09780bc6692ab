// Renders a session's frames for the codec worker, on a thread of its own,
// so that the render goes on while the frames before it are encoded: a fresh
// engine instance loads the session, then renders one call of frames for
// each request, in order, and posts (transfers) them.
//
// In:  { module, text }, then { frames } for each call (at most 65536)
// Out: { ready: true } or { error }, then { samples: ArrayBuffer } a call

import { newStudio } from './engine.js';

let studio = null;
let starting = null;

self.onmessage = async ({ data }) => {
  try {
    if (data.module) {
      starting = newStudio(data.module);
      studio = await starting;
      const report = studio.load(data.text);
      if (!report.ok) throw new Error(report.refusal.message);
      self.postMessage({ ready: true });
      return;
    }
    await starting;
    const samples = studio.render(data.frames).slice();
    self.postMessage({ samples: samples.buffer }, [samples.buffer]);
  } catch (error) {
    self.postMessage({ error: String(error && error.message || error) });
  }
};
