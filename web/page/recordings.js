// The user's recordings: the sound files a session names as beds
// ("2 0 surf.flac/40"), given with the session (several files at once, a
// folder that holds them, or dropped on the page) or one at a time with the
// button beside the message that asks for one. Each is found by the path the
// session writes, relative to the session's own place, decoded once in a
// Worker by the player's own decoder and resampler (recording-worker.js,
// over codecs.wasm), and handed as 16-bit frames to every engine instance
// that loads the session: the reading Worker, the render Workers, the codec
// render Worker and the player's worklet. Nothing leaves the browser.

// A recording's name, by the engine's rule: what ends in one of these.
const RECORDING_NAME = /\.(wav|flac|ogg|opus|mp3)$/i;
export const isRecordingName = (name) => RECORDING_NAME.test(name);

// What the page holds of all recordings together: 20 minutes of stereo
// frames (40 of mono), 211.7 MB, as each engine instance that renders holds
// a copy of its own. The player holds up to an hour of each.
export const MOST_RECORDING_BYTES = 20 * 60 * 44100 * 2 * 2;
// What the render Workers of one download hold of them together: a longer
// bed is rendered by fewer Workers.
const MOST_RENDER_BYTES = 1 << 30;

// A path's parts, as a session writes it or a folder gives it: "." and empty
// parts left out, ".." taking the part before it back.
function partsOf(path) {
  const parts = [];
  for (const part of String(path).split('/')) {
    if (part === '' || part === '.') continue;
    if (part === '..' && parts.length > 0 && parts[parts.length - 1] !== '..') parts.pop();
    else parts.push(part);
  }
  return parts;
}

// How many of the last parts of `a` and `b` agree.
function sameEnd(a, b) {
  let n = 0;
  while (n < a.length && n < b.length && a[a.length - 1 - n] === b[b.length - 1 - n]) ++n;
  return n;
}

// The session among files given together: the one that is no recording,
// a .txt first, then the one nearest the top of a folder, then by name.
export function sessionAmong(entries) {
  const candidates = entries.filter((entry) => !isRecordingName(entry.file.name));
  const rank = (entry) => [/\.txt$/i.test(entry.file.name) ? 0 : 1, partsOf(entry.path).length, entry.path];
  candidates.sort((a, b) => {
    const [x, y] = [rank(a), rank(b)];
    return x[0] - y[0] || x[1] - y[1] || (x[2] < y[2] ? -1 : x[2] > y[2] ? 1 : 0);
  });
  return candidates[0] ?? null;
}

// The files a drop holds, folders walked, each with its path within what was
// dropped ("set/beds/surf.flac"). The drop's items must be taken before the
// event handler returns; their reading goes on after it.
export function filesOfDrop(dataTransfer) {
  const roots = [...dataTransfer.items].map((item) => item.webkitGetAsEntry?.()).filter(Boolean);
  if (roots.length === 0) return Promise.resolve([...dataTransfer.files].map((file) => ({ path: file.name, file })));
  const walk = async (entry) => {
    const path = entry.fullPath.replace(/^\/+/, '');
    if (entry.isFile) return [{ path, file: await new Promise((resolve, reject) => entry.file(resolve, reject)) }];
    const reader = entry.createReader();
    const found = [];
    // A folder's entries come in batches, until an empty one.
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (batch.length === 0) break;
      for (const inner of batch) found.push(...await walk(inner));
    }
    return found;
  };
  return Promise.all(roots.map(walk)).then((lists) => lists.flat());
}

// The files of an input: a folder's with their paths within it.
export const filesOfInput = (input) =>
  [...input.files].map((file) => ({ path: file.webkitRelativePath || file.name, file }));

export class RecordingShelf {
  #files = [];             // { parts, file } of the files given with the session
  #sessionPlace = [];      // the parts of the session's folder within them
  #bound = new Map();      // name → File given for it by its button
  #decoded = new Map();    // name → { file, recording } decoded (or refused) from that file
  #decoding = new Map();   // name → { file, done } being decoded
  #worker = null;
  #asks = 0;
  #waiting = new Map();    // id → resolve

  // Files given together with the session `session` (one of them), or
  // without one (null): recordings for the session open now, beside those
  // given before.
  take(entries, session = null) {
    const given = entries.filter((entry) => entry !== session).map((entry) => ({ parts: partsOf(entry.path), file: entry.file }));
    if (session) {
      this.#files = given;
      this.#sessionPlace = partsOf(session.path).slice(0, -1);
      this.#bound.clear();
    } else {
      this.#files = [...given, ...this.#files];
      // A file given now for a name given by its button before replaces it.
      for (const name of [...this.#bound.keys()])
        if (given.some(({ parts }) => sameEnd(parts, partsOf(name)) > 0)) this.#bound.delete(name);
    }
    this.#letGo();
  }

  // The file given for `name` by the button that asked for it.
  bind(name, file) {
    this.#bound.set(name, file);
    this.#letGo();
  }

  // The recordings decoded from files that their names no longer lead to
  // are let go.
  #letGo() {
    for (const [name, { file }] of this.#decoded) if (this.match(name) !== file) this.#decoded.delete(name);
  }

  // The file that the session's name `name` leads to: one given for it by
  // its button; else the file at that path from the session's place; else
  // the one whose path ends the most like the name's (at least its file
  // name), as loose files are known by their names alone.
  match(name) {
    if (this.#bound.has(name)) return this.#bound.get(name);
    const wanted = partsOf(name);
    if (wanted.length === 0) return null;
    const relative = name.startsWith('/') ? null : partsOf([...this.#sessionPlace, ...wanted].join('/')).join('/');
    let best = null, bestLength = 0;
    for (const { parts, file } of this.#files) {
      if (relative !== null && parts.join('/') === relative) return file;
      const length = sameEnd(parts, wanted);
      if (length > bestLength) { best = file; bestLength = length; }
    }
    return best;
  }

  // Decodes the file given for the recording `name`, which a load asked
  // for. True once it is decoded or refused (the session is then read
  // again), false when no file was given for it or it is decoded already.
  async supply(name) {
    const file = this.match(name);
    if (!file || this.#decoded.get(name)?.file === file) return false;
    // Two reads that ask for one file while it is decoded wait for the same.
    const pending = this.#decoding.get(name);
    if (pending?.file === file) return pending.done;
    const done = this.#supplyFrom(name, file);
    this.#decoding.set(name, { file, done });
    try {
      return await done;
    } finally {
      if (this.#decoding.get(name)?.done === done) this.#decoding.delete(name);
    }
  }

  async #supplyFrom(name, file) {
    let recording;
    try {
      recording = await this.#decode(name, file);
    } catch (error) {
      recording = { name, refusal: `Can't read recording ${name}: ${error && error.message || error}: ` };
    }
    if (recording.samples && this.#heldBytes(name) + recording.samples.byteLength > MOST_RECORDING_BYTES) {
      recording = {
        name,
        refusal: `Recording ${name} is too long for the studio in a browser: its recordings together can hold ` +
          'at most 20 minutes of stereo (40 of mono) here, and tono-run up to an hour of each: ',
      };
    }
    this.#decoded.set(name, { file, recording });
    return true;
  }

  // The session's bytes as the engine loads them: with the recordings
  // decoded so far, when there are any. `forReading`: for the reading
  // Worker, which renders nothing; what it reports (the messages, the
  // length, the peak, the picture) depends on a recording's amplitude
  // alone, never on its frames, so each stands in as one silent frame, and
  // a key typed over a long bed copies none of it.
  //
  // `forWorkers`: for the render Workers, which read a Blob synchronously;
  // a Blob goes to each of them by reference, where the frames themselves
  // would be copied for each on the page's thread, which would stand still
  // a third of a second for every 100 MB and every Worker.
  source(bytes, { forReading = false, forWorkers = false } = {}) {
    const recordings = this.given({ forReading, forWorkers });
    return recordings.length === 0 ? bytes : { bytes, recordings };
  }

  // The recordings that source() gives with the session's bytes, as a list
  // of their own, for a reader that takes them beside the bytes.
  given({ forReading = false, forWorkers = false } = {}) {
    const recordings = [];
    for (const [name, { file, recording }] of this.#decoded) {
      if (this.match(name) !== file) continue;
      if (!recording.samples) recordings.push(recording);
      else if (forReading) recordings.push({ name, channels: recording.channels, samples: new Int16Array(recording.channels) });
      else if (forWorkers) recordings.push({ name, channels: recording.channels, samples: new Blob([recording.samples]) });
      else recordings.push(recording);
    }
    return recordings;
  }

  // How many render Workers may share a download that would take `wanted`.
  renderWorkers(wanted) {
    const held = this.#heldBytes(null);
    return held === 0 ? wanted : Math.max(1, Math.min(wanted, Math.floor(MOST_RENDER_BYTES / held)));
  }

  #heldBytes(except) {
    let held = 0;
    for (const [name, { recording }] of this.#decoded)
      if (name !== except && recording.samples) held += recording.samples.byteLength;
    return held;
  }

  async #decode(name, file) {
    const bytes = await file.arrayBuffer();
    if (!this.#worker) {
      this.#worker = new Worker('recording-worker.js', { type: 'module' });
      this.#worker.onmessage = ({ data }) => {
        const resolve = this.#waiting.get(data.id);
        this.#waiting.delete(data.id);
        resolve?.(data);
      };
      this.#worker.onerror = (event) => {
        event.preventDefault();
        for (const resolve of this.#waiting.values()) resolve({ error: event.message || 'the decoding Worker failed' });
        this.#waiting.clear();
        this.#worker.terminate();
        this.#worker = null;
      };
    }
    const id = ++this.#asks;
    const answer = await new Promise((resolve) => {
      this.#waiting.set(id, resolve);
      this.#worker.postMessage({ id, name, bytes }, [bytes]);
    });
    if (answer.error) throw new Error(answer.error);
    if (answer.refusal !== undefined) return { name, refusal: answer.refusal };
    return { name, channels: answer.channels, samples: new Int16Array(answer.samples) };
  }
}

// A button beside the message of a recording not yet given, which asks for
// its file: "Give surf.flac…". `onGive(file)` takes the file chosen.
export function offerRecording(list, name, onGive) {
  const item = list.querySelector('li.refusal');
  if (!item) return;
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = '.wav,.flac,.ogg,.opus,.mp3,audio/*';
  input.hidden = true;
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'button give-recording';
  button.textContent = `Give ${name.split('/').pop()}…`;
  button.title = `Choose the file that ${name} names`;
  button.addEventListener('click', (event) => { event.stopPropagation(); input.click(); });
  input.addEventListener('change', () => { if (input.files[0]) onGive(input.files[0]); });
  item.append(' ', button, input);
}
