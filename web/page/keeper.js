// The page's side of the session's keeper (keeper-worker.js): tells it each
// change of the text, and asks it for the engine's reading, for keeping the
// text and for its bytes. The page counts the texts as the keeper does, so
// that an answer tells which text it was for (`version`): one for a text
// since changed is of no use. Without Workers the keeper runs on the page.

import { TextKeeper } from './text-keeper.js';
import { InPageReader } from './session-reader.js';

class KeeperWorker {
  constructor() {
    this.version = 0;
    this.asks = new Map();
    this.asked = 0;
    this.worker = new Worker('keeper-worker.js', { type: 'module' });
    this.worker.onmessage = ({ data }) => {
      const ask = this.asks.get(data.id);
      if (!ask) return;
      this.asks.delete(data.id);
      if (data.error) ask.reject(new Error(data.error));
      else ask.resolve(data.answer);
    };
    this.worker.onerror = (event) => {
      event.preventDefault();
      const asks = [...this.asks.values()];
      this.asks.clear();
      for (const ask of asks) ask.reject(new Error(event.message || 'the keeping Worker failed'));
    };
  }

  useEngine(module) { this.worker.postMessage({ module }); }

  // bytes: the opened file's, handed over (they are the keeper's from now on).
  set(text, bytes = null) {
    this.version++;
    this.worker.postMessage({ set: text, bytes }, bytes ? [bytes.buffer] : []);
  }

  change(changes) {
    this.version++;
    this.worker.postMessage({ change: changes });
  }

  #ask(ask, options = {}) {
    const id = ++this.asked;
    return new Promise((resolve, reject) => {
      this.asks.set(id, { resolve, reject });
      this.worker.postMessage({ id, ask, ...options });
    });
  }

  // recordings: the decoded recordings the session names, as the engine
  // takes them beside the bytes (recordings.js's given()).
  read(title, paint, recordings = []) { return this.#ask('read', { title, paint, recordings }); }
  keep(options) { return this.#ask('keep', options); }
  textBytes() { return this.#ask('text'); }
}

// The same keeper on the page's thread.
class KeeperInPage {
  constructor() { this.keeper = new TextKeeper(); }
  get version() { return this.keeper.version; }
  useEngine(module, engine) { this.keeper.useReader(new InPageReader(module, engine)); }
  set(text, bytes = null) { this.keeper.set(text, bytes); }
  change(changes) { this.keeper.change(changes); }
  read(title, paint, recordings = []) { return this.keeper.read(title, paint, recordings); }
  keep(options) { return this.keeper.keep(options); }
  async textBytes() { return this.keeper.textBytes(); }
}

export const startKeeper = () => (typeof Worker === 'function' ? new KeeperWorker() : new KeeperInPage());
