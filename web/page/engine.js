// The studio's engine: the one piece of the page that knows the calls of
// studio.wasm. It runs alike in a window, a Worker and an
// AudioWorkletGlobalScope, which has no fetch, no URL and no text codecs:
// only compileStudio() fetches, and texts are coded here where the scope
// lacks TextEncoder or TextDecoder.
//
// The dither that makes the 16-bit samples is one state per instance, so
// every render that must give the player's bytes takes a fresh Studio.

// Compiles studio.wasm once, for as many instances as the page needs.
export async function compileStudio(url = 'studio.wasm') {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Can't load ${url}: ${response.status} ${response.statusText}`);
  // Compiled as it arrives where the server says what it is.
  if (typeof WebAssembly.compileStreaming === 'function' &&
      response.headers.get('Content-Type')?.split(';')[0].trim() === 'application/wasm')
    return WebAssembly.compileStreaming(response);
  return WebAssembly.compile(await response.arrayBuffer());
}

// A fresh instance of the compiled module, its dither at its start.
export async function newStudio(module) {
  const system = new SystemCalls();
  const instance = await WebAssembly.instantiate(module, system.imports(module));
  return new Studio(instance, system);
}

// The same, at once: an AudioWorkletProcessor is made synchronously.
export function newStudioSync(module) {
  const system = new SystemCalls();
  const instance = new WebAssembly.Instance(module, system.imports(module));
  return new Studio(instance, system);
}

class Studio {
  #calls;
  #memory;
  #system;

  constructor(instance, system) {
    this.#calls = instance.exports;
    this.#memory = instance.exports.memory;
    this.#system = system;
    system.memory = this.#memory;
    // The module's own start: its static data and constructors.
    if (this.#calls._initialize) this.#calls._initialize();
    // { rate, mostFrames, wavHeaderBytes }: the engine's, which the page works by.
    this.facts = this.#answer(this.#calls.studio_facts());
  }

  // A session file's bytes as the text the player reads in them: the
  // byte-order mark's encoding, every line end a line feed.
  text(bytes) {
    const data = toBytes(bytes);
    this.#give(data);
    return this.#answer(this.#live().studio_text(data.length), false);
  }

  // The player's clock text of a number of frames, "h:mm:ss.mmm".
  clockText(frames) {
    return this.#answer(this.#live().studio_clock_text(Math.trunc(frames) | 0), false);
  }

  // Loads a session: a string (as a text area holds it) or the raw bytes
  // of a file in any encoding the player reads, or a session with its
  // recordings, { bytes, recordings } (see giveRecording()). Returns the
  // report; the session stays loaded until the next load().
  load(text) {
    if (text && typeof text === 'object' && 'recordings' in text) {
      for (const recording of text.recordings) this.giveRecording(recording);
      text = text.bytes;
    }
    const bytes = typeof text === 'string' ? encodeUtf8(text) : toBytes(text);
    this.#give(bytes);
    return this.#answer(this.#live().studio_load(bytes.length));
  }

  // Gives the instance a recording that sessions name, for this load and
  // every later one: { name, channels, samples } with `channels` (1 or 2)
  // interleaved 16-bit samples a frame at the engine's rate, as the codec
  // module decodes a file; or { name, refusal }, the player's message up to
  // the event line, for a file that cannot be played. In a Worker the
  // samples may be a Blob of them, read here at once.
  giveRecording({ name, channels, samples, refusal }) {
    const nameBytes = encodeUtf8(String(name));
    if (refusal !== undefined) {
      const message = encodeUtf8(String(refusal));
      const both = new Uint8Array(nameBytes.length + message.length);
      both.set(nameBytes);
      both.set(message, nameBytes.length);
      this.#give(both);
      this.#live().studio_recording_refusal(nameBytes.length, both.length);
      return;
    }
    if (typeof Blob === 'function' && samples instanceof Blob) samples = new FileReaderSync().readAsArrayBuffer(samples);
    const values = samples instanceof Int16Array ? samples : new Int16Array(samples);
    const frames = Math.floor(values.length / channels);
    this.#give(nameBytes);
    const at = this.#live().studio_recording(nameBytes.length, channels, frames);
    new Int16Array(this.#memory.buffer, at, frames * channels).set(values.subarray(0, frames * channels));
  }

  // The picture of the loaded session as the player's plot draws it.
  picture(title = '') {
    const bytes = encodeUtf8(String(title));
    this.#give(bytes);
    return this.#answer(this.#live().studio_picture(bytes.length));
  }

  // The values the engine plays for an event line's spec text: { kind,
  // carrier, beat, rate, amplitude } in hertz and percent, held to its
  // limits; null for a text it refuses. The loaded session stays as it is.
  specValues(spec) {
    const bytes = encodeUtf8(String(spec));
    this.#give(bytes);
    return this.#answer(this.#live().studio_spec_values(bytes.length));
  }

  // Moves the session, and the dither, on as if `frames` had been rendered.
  skip(frames) {
    this.#live().studio_skip(frameCount(frames, 0x7fffffff));
  }

  // The next `frames` frames (at most facts.mostFrames) as left, right
  // samples: a view into the module's memory, valid until the next call.
  render(frames) {
    const count = frameCount(frames, this.facts.mostFrames);
    const at = this.#live().studio_render(count);
    return new Int16Array(this.#memory.buffer, at, 2 * count);
  }

  // The header that tono-run -W writes before a session of `frames` frames.
  wavHeader(frames) {
    const at = this.#live().studio_wav_header(frameCount(frames, 0x7fffffff));
    return new Uint8Array(this.#memory.buffer, at, this.facts.wavHeaderBytes).slice();
  }

  // Lets the instance go; the Studio takes no more calls.
  free() {
    this.#calls = null;
    this.#memory = null;
    this.#system.memory = null;
  }

  #live() {
    if (this.#calls === null) throw new Error('This studio was freed');
    return this.#calls;
  }

  #give(bytes) {
    const at = this.#live().studio_bytes(bytes.length);
    new Uint8Array(this.#memory.buffer, at, bytes.length).set(bytes);
  }

  // The text a call answered with, read as JSON unless `json` is false.
  #answer(at, json = true) {
    const size = this.#calls.studio_text_size();
    const text = decodeUtf8(new Uint8Array(this.#memory.buffer, at, size));
    return json ? JSON.parse(text) : text;
  }
}

// A whole number of frames from 0 to `most`, or a RangeError.
function frameCount(frames, most) {
  if (!Number.isInteger(frames) || frames < 0 || frames > most)
    throw new RangeError(`Expecting a whole number of frames from 0 to ${most}, got ${frames}`);
  return frames;
}

function toBytes(data) {
  if (data instanceof Uint8Array) return data;
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  throw new TypeError('Expecting a session as a string or as bytes');
}

// UTF-8 of a string, with each lone surrogate as U+FFFD, as TextEncoder
// makes it where the scope has one.
export function encodeUtf8(text) {
  if (typeof TextEncoder === 'function') return new TextEncoder().encode(text);
  const bytes = [];
  for (let i = 0; i < text.length; ++i) {
    let c = text.charCodeAt(i);
    if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      const low = text.charCodeAt(i + 1);
      if (low >= 0xdc00 && low <= 0xdfff) {
        c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
        ++i;
      }
    }
    if (c >= 0xd800 && c <= 0xdfff) c = 0xfffd;
    if (c < 0x80) {
      bytes.push(c);
    } else if (c < 0x800) {
      bytes.push(0xc0 | (c >> 6), 0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      bytes.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 0x3f), 0x80 | (c & 0x3f));
    } else {
      bytes.push(0xf0 | (c >> 18), 0x80 | ((c >> 12) & 0x3f), 0x80 | ((c >> 6) & 0x3f), 0x80 | (c & 0x3f));
    }
  }
  return Uint8Array.from(bytes);
}

// The string of well-formed UTF-8, which is all the module answers with.
function decodeUtf8(bytes) {
  if (typeof TextDecoder === 'function') return new TextDecoder().decode(bytes);
  const units = [];
  let text = '';
  for (let i = 0; i < bytes.length; ) {
    const b = bytes[i];
    let c;
    if (b < 0x80) {
      c = b;
      i += 1;
    } else if (b < 0xe0) {
      c = ((b & 0x1f) << 6) | (bytes[i + 1] & 0x3f);
      i += 2;
    } else if (b < 0xf0) {
      c = ((b & 0x0f) << 12) | ((bytes[i + 1] & 0x3f) << 6) | (bytes[i + 2] & 0x3f);
      i += 3;
    } else {
      c = ((b & 0x07) << 18) | ((bytes[i + 1] & 0x3f) << 12) | ((bytes[i + 2] & 0x3f) << 6) | (bytes[i + 3] & 0x3f);
      i += 4;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      units.push(0xd800 + (c >> 10), 0xdc00 + (c & 0x3ff));
    } else {
      units.push(c);
    }
    // In pieces, as a call takes only so many arguments.
    if (units.length >= 8192) text += String.fromCharCode(...units.splice(0));
  }
  return text + String.fromCharCode(...units);
}

// The system calls the module imports, which it makes only to report a
// fatal condition ("Out of memory") and end: its text goes to the console
// and the call that ran into it throws.
class SystemCalls {
  memory = null;
  #lines = ['', '', ''];
  #said = '';

  imports(module) {
    const given = {};
    for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
      if (kind !== 'function') throw new Error(`studio.wasm imports a ${kind}, ${from}.${name}, that the page has none of`);
      given[from] ??= {};
      given[from][name] = this.#call(name);
    }
    return given;
  }

  #call(name) {
    const wasiNoSystem = 52;  // ENOSYS: what the page has not
    switch (name) {
      case 'fd_write':
        return (fd, iovs, count, written) => this.#write(fd, iovs, count, written);
      case 'proc_exit':
        return (status) => {
          throw new Error(`studio.wasm ended with status ${status}${this.#said ? ': ' + this.#said : ''}`);
        };
      case 'environ_sizes_get':
      case 'args_sizes_get':
        return (count, size) => {
          const view = new DataView(this.memory.buffer);
          view.setUint32(count, 0, true);
          view.setUint32(size, 0, true);
          return 0;
        };
      case 'environ_get':
      case 'args_get':
      case 'fd_close':
      case 'emscripten_notify_memory_growth':
        return () => 0;
      default:
        return () => wasiNoSystem;
    }
  }

  // Standard output and error, line by line to the console.
  #write(fd, iovs, count, written) {
    const view = new DataView(this.memory.buffer);
    let total = 0;
    let text = '';
    for (let i = 0; i < count; ++i) {
      const at = view.getUint32(iovs + 8 * i, true);
      const length = view.getUint32(iovs + 8 * i + 4, true);
      text += decodeUtf8(new Uint8Array(this.memory.buffer, at, length));
      total += length;
    }
    view.setUint32(written, total, true);
    if (fd === 1 || fd === 2) {
      const lines = (this.#lines[fd] + text).split('\n');
      this.#lines[fd] = lines.pop();
      for (const line of lines) {
        (fd === 2 ? console.error : console.log)(line);
        if (fd === 2) this.#said = line;
      }
    }
    return 0;
  }
}
