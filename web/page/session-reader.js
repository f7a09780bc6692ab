// The reading side of load-worker.js: read(bytes, title) answers with what
// the Worker found. A read asked for while another is still running ends that
// one's Worker at once (its answer could only be dropped), so the newest text
// is read without waiting for a long old one.

export class SessionReader {
  constructor(module) {
    this.module = module;
    this.worker = null;
    this.pending = null;   // { id, resolve, reject } of the read running now
    this.reads = 0;
    // Started at once, so that the first read finds the Worker ready.
    this.#start();
  }

  #start() {
    const worker = new Worker('load-worker.js', { type: 'module' });
    worker.postMessage({ module: this.module });
    worker.onmessage = ({ data }) => {
      const pending = this.pending;
      if (this.worker !== worker || !pending || data.id !== pending.id) return;
      this.pending = null;
      if (data.error) pending.reject(new Error(data.error));
      else pending.resolve(data);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (this.worker !== worker) return;
      const pending = this.pending;
      this.pending = null;
      this.worker = null;
      worker.terminate();
      pending?.reject(new Error(event.message || 'the reading Worker failed'));
    };
    this.worker = worker;
  }

  // Resolves with { report, picture, pictureFault, bytes }, or with null
  // when a newer read overtook this one. `bytes` are handed to the Worker,
  // which hands them back in the answer: they must fill a buffer of their own.
  // paint: the size the picture is shown at (see picture-painting.js);
  // recordings: the decoded recordings the session names (a silent frame
  // each will do: what is read never depends on their frames).
  read(bytes, title, paint, recordings = []) {
    if (this.pending) {
      this.pending.resolve(null);
      this.pending = null;
      this.worker.terminate();
      this.worker = null;
    }
    if (!this.worker) this.#start();
    const worker = this.worker;
    const id = ++this.reads;
    return new Promise((resolve, reject) => {
      this.pending = { id, resolve, reject };
      worker.postMessage({ id, bytes, title, paint, recordings }, [bytes.buffer]);
    });
  }
}

// The same reads on the page's own thread, for a browser without Workers.
export class InPageReader {
  constructor(module, engine) { this.module = module; this.engine = engine; }

  async read(bytes, title, paint, recordings = []) {
    const studio = await this.engine.newStudio(this.module);
    try {
      const report = studio.load(recordings.length ? { bytes, recordings } : bytes);
      let picture = null, pictureFault = null;
      if (report.ok) {
        try { picture = studio.picture(title); } catch (error) { pictureFault = error.message; }
      }
      return { report, picture, pictureFault, bytes };
    } finally {
      studio.free();
    }
  }
}
