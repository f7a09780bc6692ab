// Editing the session in its picture: every event line is a point on the
// time axis, in a row for its channel along the top of the picture. A point
// is picked with the mouse or a finger, or with [ and ] on the keyboard, and
// moved in time by dragging it or with Alt+← and Alt+→ (Shift for whole
// seconds); Delete takes its line out. Each change rewrites the time of that
// one line (or takes that line out) and is one step that undo takes back:
// the text stays what the player reads.

import { framesPerMillisecond } from './facts.js';

// Longer texts are edited as text only: finding their points would cost
// more than a picture of them is worth.
const MOST_LINES = 20000;
const ROW_GAP = 9, ROW_TOP = 12, PICK_RADIUS = 9;

// The event lines of a text: { line, from, to, channel, ms } with [from, to)
// the time's place within the text.
export function eventPoints(doc) {
  const points = [];
  if (doc.lines > MOST_LINES) return points;
  for (let number = 1; number <= doc.lines; number++) {
    const line = doc.line(number);
    const found = /^(\S+)([ \t]+)(\d+)(?=[ \t])/.exec(line.text);
    if (!found || found[1].startsWith('#')) continue;
    const at = line.from + found[1].length + found[2].length;
    points.push({ line: number, from: at, to: at + found[3].length, channel: found[1], ms: Number(found[3]) });
  }
  return points;
}

export class PictureEdit {
  // plot: the SessionPlot; view: the editor's view; say(text): tells what
  // is picked or done, for every listener.
  constructor(plot, view, say, onPick = () => {}) {
    this.plot = plot;
    this.view = view;
    this.say = say;
    this.onPick = onPick;   // onPick(point | null), whenever the picked point or its line changes
    this.points = [];
    this.picked = null;      // the picked point's line
    this.dragging = null;    // { point, ms } while a point is dragged
    this.dragged = false;    // a drag just ended: the click that follows plays nothing
  }

  refresh() {
    this.points = eventPoints(this.view.state.doc);
    if (this.picked !== null && !this.points.some((point) => point.line === this.picked)) this.picked = null;
    this.plot.setPoints(this.marks());
    this.onPick(this.pickedPoint());
  }

  rowOf(channel) {
    const channels = [...new Set(this.points.map((point) => point.channel))];
    return channels.indexOf(channel);
  }

  marks() {
    if (!this.plot.picture) return [];
    const [top] = this.plot.panelSpan();
    return this.points.map((point) => {
      const ms = this.dragging && this.dragging.point.line === point.line ? this.dragging.ms : point.ms;
      return {
        x: this.plot.xAt(ms * framesPerMillisecond), y: top + ROW_TOP + ROW_GAP * this.rowOf(point.channel),
        picked: point.line === this.picked,
      };
    });
  }

  // The point within reach of a picture point, or null.
  pointAt(x, y) {
    const [top] = this.plot.panelSpan();
    let best = null, distance = PICK_RADIUS * this.plot.unitsPerPixel();
    for (const point of this.points) {
      const dx = this.plot.xAt(point.ms * framesPerMillisecond) - x;
      const dy = top + ROW_TOP + ROW_GAP * this.rowOf(point.channel) - y;
      const d = Math.hypot(dx, dy);
      if (d <= distance) { best = point; distance = d; }
    }
    return best;
  }

  pick(point) {
    this.picked = point ? point.line : null;
    this.plot.setPoints(this.marks());
    this.onPick(point);
    if (point) this.say(`Line ${point.line} picked: channel ${point.channel} at ${point.ms} ms.`);
  }

  pickNext(step) {
    if (this.points.length === 0) return;
    const order = [...this.points].sort((a, b) => a.ms - b.ms || a.line - b.line);
    const at = order.findIndex((point) => point.line === this.picked);
    const next = at === -1 ? (step > 0 ? 0 : order.length - 1) : Math.min(Math.max(at + step, 0), order.length - 1);
    this.pick(order[next]);
  }

  pickedPoint() { return this.points.find((point) => point.line === this.picked) ?? null; }

  // Rewrites the picked line's time to `ms`: only those digits change.
  moveTo(point, ms) {
    const time = Math.max(0, Math.round(ms));
    if (time === point.ms) return;
    this.view.dispatch({ changes: { from: point.from, to: point.to, insert: String(time) }, userEvent: 'input.picture' });
    this.refresh();
    this.say(`Line ${point.line}: channel ${point.channel} now at ${time} ms.`);
  }

  // The picked line with its time and spec as given, the rest of it kept.
  rewrite(point, { ms, spec }) {
    const line = this.view.state.doc.line(point.line);
    const parts = lineParts(line.text);
    if (!parts) return;
    const text = `${parts.channel}${parts.gap}${Math.max(0, Math.round(ms))}${parts.gap2}${spec}${parts.rest}`;
    if (text === line.text) return;
    this.view.dispatch({ changes: { from: line.from, to: line.to, insert: text }, userEvent: 'input.picture' });
    this.refresh();
    this.say(`Line ${point.line} now reads: ${text}`);
  }

  // A new event line at the text's end, picked.
  add(channel, ms, spec) {
    const doc = this.view.state.doc;
    const text = `${channel} ${Math.max(0, Math.round(ms))} ${spec}`;
    const ends = doc.length === 0 || doc.sliceString(doc.length - 1) === '\n';
    this.view.dispatch({ changes: { from: doc.length, insert: (ends ? '' : '\n') + text + '\n' }, userEvent: 'input.picture' });
    this.points = eventPoints(this.view.state.doc);
    const added = this.view.state.doc.lines - 1;
    this.pick(this.points.find((point) => point.line === added) ?? null);
    this.say(`Line ${added} added: ${text}`);
  }

  deletePicked() {
    const point = this.pickedPoint();
    if (!point) return;
    const doc = this.view.state.doc, line = doc.line(point.line);
    const to = point.line < doc.lines ? doc.line(point.line + 1).from : line.to;
    const from = point.line < doc.lines || point.line === 1 ? line.from : doc.line(point.line - 1).to;
    this.view.dispatch({ changes: { from, to }, userEvent: 'delete.picture' });
    this.picked = null;
    this.refresh();
    this.say(`Line ${point.line} deleted: undo (Ctrl+Z in the text) brings it back.`);
  }

  // Keys with the picture focused; true when the key was the edit's.
  key(event) {
    if (event.key === ']' || event.key === '[') { this.pickNext(event.key === ']' ? 1 : -1); return true; }
    const point = this.pickedPoint();
    if (!point) return false;
    if (event.altKey && (event.key === 'ArrowRight' || event.key === 'ArrowLeft')) {
      const step = (event.shiftKey ? 1000 : 100) * (event.key === 'ArrowRight' ? 1 : -1);
      this.moveTo(point, point.ms + step);
      return true;
    }
    if (event.key === 'Delete' || event.key === 'Backspace') { this.deletePicked(); return true; }
    if (event.key === 'Escape' && this.picked !== null) { this.pick(null); return true; }
    return false;
  }

  // Pointer handling: true when the press picked a point, which then drags.
  down(x, y) {
    const point = this.pointAt(x, y);
    if (!point) return false;
    this.pick(point);
    this.dragging = { point, ms: point.ms };
    return true;
  }

  move(ms) {
    if (!this.dragging) return;
    this.dragging.ms = Math.max(0, Math.round(ms / 10) * 10);
    this.plot.setPoints(this.marks());
  }

  up() {
    if (!this.dragging) return;
    const { point, ms } = this.dragging;
    this.dragging = null;
    this.dragged = true;
    if (ms !== point.ms) this.moveTo(point, ms);
    else this.plot.setPoints(this.marks());
  }
}

// An event's spec in its parts: { slide, kind: 'tone' | 'pulse' | 'noise' |
// 'silence', carrier, beat, rate, colour, amplitude }, or null for a spec
// these parts do not describe (which is then edited as text only).
export function specParts(spec) {
  const slide = spec.startsWith('~');
  const body = slide ? spec.slice(1) : spec;
  if (body === '-') return { slide, kind: 'silence' };
  let found = /^(white|pink|brown)\/([\d.]+)$/.exec(body);
  if (found) return { slide, kind: 'noise', colour: found[1], amplitude: found[2] };
  found = /^([^+\-@/\s]+)@([\d.]+)\/([\d.]+)$/.exec(body);
  if (found) return { slide, kind: 'pulse', carrier: found[1], rate: found[2], amplitude: found[3] };
  found = /^([^+\-@/\s]+)(?:([+-][\d.]+))?\/([\d.]+)$/.exec(body);
  if (found) return { slide, kind: 'tone', carrier: found[1], beat: found[2] ?? '+0', amplitude: found[3] };
  return null;
}

// The spec of parts, as the session format writes it.
export function specOf(parts) {
  const slide = parts.slide ? '~' : '';
  switch (parts.kind) {
    case 'silence': return `${slide}-`;
    case 'noise': return `${slide}${parts.colour}/${parts.amplitude}`;
    case 'pulse': return `${slide}${parts.carrier}@${parts.rate}/${parts.amplitude}`;
    default: {
      const beat = String(parts.beat ?? '0');
      const signed = /^[+-]/.test(beat) ? beat : `+${beat}`;
      return `${slide}${parts.carrier}${Number(signed) === 0 ? '' : signed}/${parts.amplitude}`;
    }
  }
}

// An event line in its parts: what is before the spec, the spec, and what
// follows it (a comment stays as it is).
export function lineParts(text) {
  const found = /^(\S+)([ \t]+)(\d+)([ \t]+)(\S+)(.*)$/.exec(text);
  if (!found) return null;
  return { channel: found[1], gap: found[2], ms: found[3], gap2: found[4], spec: found[5], rest: found[6] };
}
