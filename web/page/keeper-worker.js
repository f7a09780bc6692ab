// Holds the session's latest text off the page's thread (text-keeper.js):
// follows the editor's changes, has the engine read the text in a Worker of
// its own (load-worker.js, which a newer read ends and starts anew), stores
// the text in this browser and makes the address's fragment. The bytes it
// answers with are handed over, not copied.
//
// In:  { module } once; { set: text, bytes } and { change: [from, to, inserted, ...] }
//      as the text changes; { id, ask: 'read', title, paint, recordings }, { id, ask: 'keep', name, edited,
//      store, most } and { id, ask: 'text' }
// Out: { id, answer } (see TextKeeper's read, keep and textBytes) or { id, error }

import { TextKeeper } from './text-keeper.js';
import { InPageReader, SessionReader } from './session-reader.js';
import { newStudio } from './engine.js';

const keeper = new TextKeeper();

const asks = {
  read: ({ title, paint, recordings }) => keeper.read(title, paint, recordings),
  keep: (options) => keeper.keep(options),
  text: () => keeper.textBytes(),
};

async function answer(id, ask, data) {
  try {
    const found = await asks[ask](data);
    const handed = [found?.bytes?.buffer, found?.picture?.painted?.bitmap].filter(Boolean);
    self.postMessage({ id, answer: found }, handed);
  } catch (error) {
    self.postMessage({ id, error: String(error && error.message || error) });
  }
}

self.onmessage = ({ data }) => {
  if (data.module) {
    // A browser whose Workers cannot start Workers reads here, one text at a time.
    keeper.useReader(typeof Worker === 'function' ? new SessionReader(data.module)
      : new InPageReader(data.module, { newStudio }));
  } else if ('set' in data) keeper.set(data.set, data.bytes);
  else if (data.change) keeper.change(data.change);
  else if (data.ask in asks) answer(data.id, data.ask, data);
};
