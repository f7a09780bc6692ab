// Editing the session in its picture: every event line is a point on the
// time axis, in a row for its channel along the top of the picture, and a
// point on each value panel for each of its values (beat or pulse rate,
// carrier, amplitude), on its channel's curves. A point is picked with the
// mouse or a finger, or with [ and ] on the keyboard. A point of the top
// rows moves in time, dragged or with Alt+← and Alt+→ (Shift for whole
// seconds); a point of a value panel moves in its value, dragged up or down
// or with Alt+↑ and Alt+↓ (Shift for larger steps), V choosing which value
// the keys move. Delete takes the line out. Each change rewrites that one
// line (or takes it out) and is one step that undo takes back: the text
// stays what the player reads.

import { EditorView } from '@codemirror/view';
import { framesPerMillisecond, framesPerSecond, specValues } from './facts.js';
import { VALUES, dragStep, heldValue, rangeOf, valueText, valuesOfKind, withValue } from './point-values.js';

// Longer texts are edited as text only: finding their points would cost
// more than a picture of them is worth.
const MOST_LINES = 20000;
const ROW_GAP = 9, ROW_TOP = 12, PICK_RADIUS = 9;
// The engine's values of the texts met, which repeat from line to line.
const MOST_KNOWN_SPECS = 50000;

// The event lines of a text: { line, from, to, channel, ms, spec } with
// [from, to) the time's place within the text.
export function eventPoints(doc) {
  const points = [];
  if (doc.lines > MOST_LINES) return points;
  for (let number = 1; number <= doc.lines; number++) {
    const line = doc.line(number);
    const found = /^(\S+)([ \t]+)(\d+)(?=[ \t])(?:[ \t]+(\S+))?/.exec(line.text);
    if (!found || found[1].startsWith('#')) continue;
    const at = line.from + found[1].length + found[2].length;
    points.push({ line: number, from: at, to: at + found[3].length, channel: found[1], ms: Number(found[3]),
      spec: found[4] ?? '' });
  }
  return points;
}

// Where a value panel's values lie on the picture: the picture y of a value,
// held within the panel's frame, and how much of the value one unit of the
// picture's height spans.
function panelScale(panel) {
  const perUnit = (panel.hi - panel.lo) / (panel.yLo - panel.yHi);
  return {
    y: (value) => Math.min(Math.max(panel.yLo - (value - panel.lo) / perUnit, panel.top), panel.bottom),
    perUnit,
  };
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
    this.dragging = null;    // { point, ms } or { point, value, from, y, wanted, now, step, scale } while a point is dragged
    this.dragged = false;    // a drag just ended: the click that follows plays nothing
    this.value = 'beat';     // the value Alt+↑ and Alt+↓ move, where the picked event has it
    this.shown = null;       // { line, value }: the value shown beside its point after a key moved it
    this.known = new Map();  // spec text → the engine's values of it, or null
    // A finger that comes down on a point drags it rather than scrolling the page.
    plot.canvas.addEventListener('touchstart', (event) => { if (this.dragging) event.preventDefault(); },
      { passive: false });
  }

  // The engine's values of a spec text, { kind, carrier, beat, rate,
  // amplitude }, and its parts as the line writes them; null for a text
  // whose values the picture cannot edit.
  valuesOf(spec) {
    if (!framesPerSecond) return null;  // the engine is not there yet
    let values = this.known.get(spec);
    if (values === undefined) {
      if (this.known.size >= MOST_KNOWN_SPECS) this.known.clear();
      values = specValues(spec);
      const parts = values && specParts(spec);
      values = parts && parts.kind === values.kind ? { ...values, parts } : null;
      this.known.set(spec, values);
    }
    return values;
  }

  // The values the point's event has, as valuesOfKind names them.
  valueNames(point) {
    const values = this.valuesOf(point.spec);
    return values ? valuesOfKind(values.kind) : [];
  }

  // The value Alt+↑ and Alt+↓ move on the point: the one chosen last, or its
  // panel's (a pulse's rate for a beat), or the first it has.
  keyValue(point) {
    const names = this.valueNames(point);
    if (names.includes(this.value)) return this.value;
    return names.find((name) => VALUES[name].panel === VALUES[this.value].panel) ?? names[0] ?? null;
  }

  // What the picture tells of its panels and channels, found once a picture:
  // { scales: panel quantity → its scale, colours: channel number → colour }.
  pictureFacts() {
    const picture = this.plot.picture;
    if (this.factsOf !== picture) {
      this.factsOf = picture;
      this.facts = {
        scales: new Map((picture?.panels ?? []).map((panel) => [panel.quantity, panelScale(panel)])),
        colours: new Map((picture?.channels ?? []).map((channel) => [channel.num, channel.colour])),
      };
    }
    return this.facts;
  }

  scaleOf(value) { return this.pictureFacts().scales.get(VALUES[value].panel) ?? null; }

  // The picture y of each of the point's values: [{ value, y }].
  valuePlaces(point) {
    const values = this.valuesOf(point.spec);
    if (!values) return [];
    const places = [];
    for (const value of valuesOfKind(values.kind)) {
      const scale = this.scaleOf(value);
      if (!scale) continue;
      const dragged = this.dragging && this.dragging.value === value && this.dragging.point.line === point.line;
      places.push({ value, y: scale.y(dragged ? this.dragging.now : values[value]) });
    }
    return places;
  }

  channelColour(channel) { return this.pictureFacts().colours.get(Number(channel)) ?? '#1f5f99'; }

  refresh() {
    this.points = eventPoints(this.view.state.doc);
    if (this.picked !== null && !this.points.some((point) => point.line === this.picked)) this.picked = null;
    if (this.shown && this.shown.line !== this.picked) this.shown = null;
    this.paint();
    this.onPick(this.pickedPoint());
  }

  // The channel's row, in the order the channels first come in the text;
  // found once for each set of points, as every point asks it.
  rowOf(channel) {
    if (this.rowsOf !== this.points) {
      this.rowsOf = this.points;
      this.rows = new Map();
      for (const point of this.points) if (!this.rows.has(point.channel)) this.rows.set(point.channel, this.rows.size);
    }
    return this.rows.get(channel) ?? -1;
  }

  // The points as the plot draws them: a diamond in its channel's row for
  // each event line, and a dot on each value panel for each of its values.
  marks() {
    if (!this.plot.picture) return [];
    const [top] = this.plot.panelSpan();
    const marks = [];
    for (const point of this.points) {
      const timeDragged = this.dragging && this.dragging.point.line === point.line && this.dragging.ms !== undefined;
      const x = this.plot.xAt((timeDragged ? this.dragging.ms : point.ms) * framesPerMillisecond);
      const picked = point.line === this.picked;
      marks.push({ x, y: top + ROW_TOP + ROW_GAP * this.rowOf(point.channel), picked });
      const keyValue = picked ? this.keyValue(point) : null;
      for (const { value, y } of this.valuePlaces(point))
        marks.push({ x, y, picked, dot: true, colour: this.channelColour(point.channel), keyed: value === keyValue });
    }
    return marks;
  }

  // The label beside a value being dragged or moved by a key: { x, y, text,
  // from }, from: while dragging, the picture y the value was pressed at.
  label() {
    const at = this.dragging?.value ? { line: this.dragging.point.line, value: this.dragging.value } : this.shown;
    const point = at && this.points.find((p) => p.line === at.line);
    if (!point || !this.plot.picture) return null;
    const place = this.valuePlaces(point).find((p) => p.value === at.value);
    if (!place) return null;
    const { name, unit } = VALUES[at.value];
    const shown = this.dragging?.value ? valueText(this.dragging.now, this.dragging.step) : this.valueTextOf(point, at.value);
    const from = this.dragging?.value ? this.dragging.scale.y(this.dragging.from) : null;
    return { x: this.plot.xAt(point.ms * framesPerMillisecond), y: place.y, text: `${name} ${shown} ${unit}`, from };
  }

  paint() { this.plot.setPoints(this.marks(), this.label()); }

  // The value as the line writes it, or, for a carrier written as a note,
  // in hertz to a tenth.
  valueTextOf(point, value) {
    const values = this.valuesOf(point.spec);
    const written = values.parts[value];
    return written !== undefined && /^[+-]?[\d.]+$/.test(written) ? String(Number(written))
      : valueText(values[value], VALUES[value].finest);
  }

  // What is within reach of a picture point: { point, value } for a value's
  // dot, { point } for a diamond of the top rows, or null.
  targetAt(x, y) {
    const [top] = this.plot.panelSpan();
    let best = null, distance = PICK_RADIUS * this.plot.unitsPerPixel();
    const consider = (point, value, px, py) => {
      const d = Math.hypot(px - x, py - y);
      if (d <= distance) { best = { point, value }; distance = d; }
    };
    for (const point of this.points) {
      const px = this.plot.xAt(point.ms * framesPerMillisecond);
      consider(point, null, px, top + ROW_TOP + ROW_GAP * this.rowOf(point.channel));
      for (const { value, y: py } of this.valuePlaces(point)) consider(point, value, px, py);
    }
    return best;
  }

  pick(point) {
    this.picked = point ? point.line : null;
    this.shown = null;
    this.paint();
    this.onPick(point);
    if (!point) return;
    // The picked event's line in view in the text, the text's cursor on it.
    const { from } = this.view.state.doc.line(point.line);
    this.view.dispatch({ selection: { anchor: from }, effects: EditorView.scrollIntoView(from, { y: 'nearest' }) });
    const value = this.keyValue(point);
    this.say(`Line ${point.line} picked: channel ${point.channel} at ${point.ms} ms.` +
      (value ? ` Alt+↑ and Alt+↓ move its ${VALUES[value].name}, ${this.valueTextOf(point, value)} ${VALUES[value].unit}; V chooses another value.` : ''));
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

  // Writes `value` of the point's event as `wanted`, rounded to `step` and
  // held to the range the engine plays it in: only the spec of that line
  // changes, and only in that value. Returns the value written.
  setValue(point, value, wanted, step) {
    const values = this.valuesOf(point.spec);
    const held = heldValue(wanted, step, rangeOf(value, values, framesPerSecond / 2));
    const text = valueText(held, step);
    const spec = specOf(withValue(values.parts, value, text));
    if (spec !== point.spec) {
      const line = this.view.state.doc.line(point.line);
      const from = line.from + line.text.indexOf(point.spec, point.to - line.from);
      this.view.dispatch({ changes: { from, to: from + point.spec.length, insert: spec }, userEvent: 'input.picture' });
      this.refresh();
    }
    const { name, unit } = VALUES[value];
    const stopped = Math.abs(held - Math.round(wanted / step) * step) > step / 2;
    this.say(`Line ${point.line}: channel ${point.channel}'s ${name} now ${text} ${unit}` +
      `${stopped ? ', as far as the engine plays it as written' : ''}.`);
    return held;
  }

  // Alt+↑ or Alt+↓: the picked event's chosen value a step up or down (a
  // larger step with Shift), on the grid of that step.
  stepValue(point, up, larger) {
    const value = this.keyValue(point);
    if (!value) return;
    const step = larger ? VALUES[value].bigKey : VALUES[value].key;
    this.setValue(point, value, this.valuesOf(point.spec)[value] + (up ? step : -step), step);
    this.shown = { line: point.line, value };
    this.paint();
  }

  // V: the next of the picked event's values for Alt+↑ and Alt+↓ to move.
  nextValue(point) {
    const names = this.valueNames(point);
    if (names.length === 0) { this.say(`Line ${point.line} has no value to move in the picture.`); return; }
    const value = names[(names.indexOf(this.keyValue(point)) + 1) % names.length];
    this.value = value;
    this.shown = { line: point.line, value };
    this.paint();
    this.say(`Alt+↑ and Alt+↓ now move the ${VALUES[value].name}: ${this.valueTextOf(point, value)} ${VALUES[value].unit}.`);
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
    if (event.altKey && (event.key === 'ArrowUp' || event.key === 'ArrowDown')) {
      this.stepValue(point, event.key === 'ArrowUp', event.shiftKey);
      return true;
    }
    if ((event.key === 'v' || event.key === 'V') && !event.altKey && !event.ctrlKey && !event.metaKey) {
      this.nextValue(point);
      return true;
    }
    if (event.key === 'Delete' || event.key === 'Backspace') { this.deletePicked(); return true; }
    if (event.key === 'Escape' && this.picked !== null) { this.pick(null); return true; }
    return false;
  }

  // Pointer handling: true when the press picked a point, which then drags:
  // in time from the top rows, in its value from a value panel.
  down(x, y) {
    const target = this.targetAt(x, y);
    if (!target) return false;
    const { point, value } = target;
    if (value) this.value = value;
    this.pick(point);
    if (value) {
      const now = this.valuesOf(point.spec)[value];
      const scale = this.scaleOf(value);
      // A step of about a pixel of the panel as shown.
      const step = dragStep(value, scale.perUnit * this.plot.unitsPerPixel());
      this.dragging = { point, value, from: now, y, now, step, scale };
    } else {
      this.dragging = { point, ms: point.ms };
    }
    this.paint();
    return true;
  }

  // The pointer at `ms` on the time axis and at picture y: a time drag
  // follows the one, a value drag the other, by as much as the pointer
  // moved since the press.
  move(ms, y) {
    const dragging = this.dragging;
    if (!dragging) return;
    if (dragging.value) {
      const values = this.valuesOf(dragging.point.spec);
      dragging.wanted = dragging.from + (dragging.y - y) * dragging.scale.perUnit;
      dragging.now = heldValue(dragging.wanted, dragging.step, rangeOf(dragging.value, values, framesPerSecond / 2));
    } else {
      dragging.ms = Math.max(0, Math.round(ms / 10) * 10);
    }
    this.paint();
  }

  up() {
    const dragging = this.dragging;
    if (!dragging) return;
    this.dragging = null;
    this.dragged = true;
    const { point } = dragging;
    // A press that moved the value by less than its step changes nothing.
    if (dragging.value) {
      if (valueText(dragging.now, dragging.step) !== valueText(dragging.from, dragging.step))
        this.setValue(point, dragging.value, dragging.wanted, dragging.step);
      else this.paint();
    } else if (dragging.ms !== point.ms) {
      this.moveTo(point, dragging.ms);
    } else {
      this.paint();
    }
  }

  // Whether a value is being dragged, which the time under the pointer
  // then does not show.
  get draggingValue() { return Boolean(this.dragging?.value); }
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
