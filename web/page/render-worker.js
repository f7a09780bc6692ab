// Renders one piece of a session's out.wav off the page's main thread: a
// fresh engine instance of the page's compiled module loads the session,
// moves on to the piece's first frame and renders the piece in calls of
// the most frames the engine renders at once, each posted (transferred) as it is done; the first piece
// starts with the WAV header.
//
// In:  { module, text, start, end, header }   (frames [start, end))
// Out: { chunk: ArrayBuffer, frames } ..., then { done: true } or { error }

import { newStudio } from './engine.js';

self.onmessage = async ({ data }) => {
  const { module, text, start, end, header } = data;
  let studio = null;
  try {
    studio = await newStudio(module);
    const report = studio.load(text);
    if (!report.ok) throw new Error(report.refusal.message);
    if (header) {
      const bytes = studio.wavHeader(report.frames).slice();
      self.postMessage({ chunk: bytes.buffer, frames: 0 }, [bytes.buffer]);
    }
    if (start > 0) studio.skip(start);
    const most = studio.facts.mostFrames;
    for (let at = start; at < end; at += most) {
      const frames = Math.min(most, end - at);
      const samples = studio.render(frames).slice();
      self.postMessage({ chunk: samples.buffer, frames }, [samples.buffer]);
    }
    self.postMessage({ done: true });
  } catch (error) {
    self.postMessage({ error: String(error && error.message || error) });
  } finally {
    if (studio) studio.free();
  }
};
