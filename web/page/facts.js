// What the page knows of the engine it asks the engine itself: its rate, the
// most frames of one render, its clock text of frames, the values it plays
// for a spec text and how it reads a session file's bytes as text. One
// instance of the module on the page's thread answers, once useEngine() has
// been given it.

let studio = null;

export let framesPerSecond = 0;   // 0 until the engine is there
export let mostFrames = 0;
export let framesPerMillisecond = 0;   // of an event line's time

export function useEngine(instance) {
  studio = instance;
  ({ rate: framesPerSecond, mostFrames, framesPerMillisecond } = instance.facts);
}

// "h:mm:ss.mmm", as tono-run prints a session's length and its position.
export const clockText = (frames) => (studio ? studio.clockText(frames) : '');

// The values the engine plays for an event's spec text (see engine.js), or
// null without the engine.
export const specValues = (spec) => (studio ? studio.specValues(spec) : null);

// A file's bytes as the player reads its text; without the engine (a browser
// lacking WebAssembly, where nothing plays), as plain UTF-8.
export const sessionText = (bytes) => (studio ? studio.text(bytes) : new TextDecoder().decode(bytes));
