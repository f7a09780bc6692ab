// Reads the session as the player would, off the page's thread, so that a
// long session never holds up typing: loads it into a fresh engine instance
// and answers with the load's report and, for a session that plays, its
// picture. The keeper (keeper-worker.js) ends this Worker when a newer text
// makes the answer useless, and starts another.
//
// In:  { module } once, then { id, bytes, title, paint, recordings } (paint:
//      the page canvas's scale and shown width, see picture-painting.js;
//      recordings: those the session names, beside its bytes)
// Out: { id, report, picture, pictureFault, bytes } or { id, error }; the
//      bytes read come back, handed over rather than copied, for playing and
//      saving what the report describes.

import { newStudio } from './engine.js';
import { paintLongPicture } from './picture-painting.js';

let module = null;

self.onmessage = async ({ data }) => {
  if (data.module) { module = data.module; return; }
  const { id, bytes, title, paint, recordings } = data;
  let studio = null;
  try {
    studio = await newStudio(module);
    const report = studio.load(recordings?.length ? { bytes, recordings } : bytes);
    let picture = null, pictureFault = null;
    // A picture that cannot be drawn leaves the rest of the report standing.
    if (report.ok) {
      try { picture = studio.picture(title); } catch (error) { pictureFault = String(error && error.message || error); }
    }
    // Painted here if it would take the page a while; the page paints it otherwise.
    if (picture) {
      try { paintLongPicture(picture, paint); } catch (error) { console.warn('The picture is left to the page:', error); }
    }
    self.postMessage({ id, report, picture, pictureFault, bytes },
      picture && picture.painted ? [bytes.buffer, picture.painted.bitmap] : [bytes.buffer]);
  } catch (error) {
    self.postMessage({ id, error: String(error && error.message || error) });
  } finally {
    if (studio) studio.free();
  }
};
