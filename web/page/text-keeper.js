// The session's latest text, held apart from the editor so that the work a
// long text takes is never done on the page's thread: the copy follows the
// editor's changes, and from it come the bytes the engine reads, the text
// kept in this browser's storage and the fragment of the page's address.
// keeper-worker.js runs one in a Worker; a browser without Workers runs one
// on the page.

import { keepLatest } from './keep.js';
import { fragmentOf } from './address.js';

// A file opened and not edited is kept only while it is short: a long one
// is on the disk it came from, and writing it here would cost more than it
// saves. What was kept before it goes, as the file replaced it.
const MOST_UNEDITED_KEPT = 4 << 20;

const encoder = new TextEncoder();

// The editor counts a line end as one character, whichever the file had.
const editorLines = (text) => text.replace(/\r\n?/g, '\n');

export class TextKeeper {
  constructor() {
    this.text = '';
    this.bytes = null;    // the opened file's own bytes, until the text is edited
    this.version = 0;     // counts the texts, as the page counts them
    this.reader = null;
    this.readerReady = new Promise((resolve) => { this.useReader = (reader) => { this.reader = reader; resolve(reader); }; });
  }

  // A whole new text: `bytes`, when given, are the file it was read from,
  // which the engine reads as they are until the text is edited.
  set(text, bytes = null) {
    this.text = editorLines(text);
    this.bytes = bytes;
    this.version++;
  }

  // changes: [from, to, inserted, ...], the ranges counted in the text
  // before the change, in ascending order (editor.js's changeList).
  change(changes) {
    let text = '', at = 0;
    for (let i = 0; i < changes.length; i += 3) {
      text += this.text.slice(at, changes[i]) + changes[i + 2];
      at = changes[i + 1];
    }
    this.text = text + this.text.slice(at);
    this.bytes = null;
    this.version++;
  }

  // The text in UTF-8, in a buffer of its own (which may be handed on).
  textBytes() { return { version: this.version, bytes: encoder.encode(this.text) }; }

  // The engine's reading of the text as it is now: { version, report,
  // picture, pictureFault, bytes } (bytes: what was read, which play and
  // download take), or null when a newer read overtook this one. paint:
  // the size the picture is shown at (see picture-painting.js); recordings:
  // the decoded recordings the session names, given beside the bytes.
  async read(title, paint, recordings = []) {
    const version = this.version;
    const bytes = this.bytes ? this.bytes.slice() : encoder.encode(this.text);
    const reader = this.reader ?? await this.readerReady;
    const answer = await reader.read(bytes, title, paint, recordings);
    return answer && { version, ...answer };
  }

  // Keeps the text in this browser's storage under `name` (when `store`),
  // and makes the fragment that carries it, if one of at most `most`
  // characters can: { version, fragment (or null), problem (why it could not
  // be stored, or null) }.
  async keep({ name, edited, store = true, most = 0 }) {
    const { version, text } = this;
    let fragment = null, problem = null;
    if (most > 0) {
      try { fragment = await fragmentOf(name, text, most); } catch { fragment = null; }
    }
    if (store) {
      try {
        await keepLatest(edited || text.length <= MOST_UNEDITED_KEPT ? { name, text, edited } : { name, text: null, edited });
      } catch (error) {
        problem = String(error && error.message || error);
      }
    }
    return { version, fragment, problem };
  }
}
