// An event's values as its points on the picture's value panels show them:
// which values each kind has and the panel each stands on, the step that a
// drag or a key moves a value by (so that it is written as a person would
// write it), and the range the engine plays it in, which a value is held to.

// Each value: its panel, its name and unit as said and shown, the finest
// step a drag writes, and the steps of Alt+↑/↓ and of Alt+Shift+↑/↓.
export const VALUES = {
  beat: { panel: 'beat', name: 'beat', unit: 'Hz', finest: 0.01, key: 0.1, bigKey: 1 },
  rate: { panel: 'beat', name: 'pulse rate', unit: 'Hz', finest: 0.01, key: 0.1, bigKey: 1 },
  carrier: { panel: 'carrier', name: 'carrier', unit: 'Hz', finest: 0.1, key: 1, bigKey: 10 },
  amplitude: { panel: 'amplitude', name: 'amplitude', unit: '%', finest: 1, key: 1, bigKey: 10 },
};

// The values of an event of `kind` (as specParts names it), in the order
// the picture's panels stand, top to bottom. A silence has none.
export function valuesOfKind(kind) {
  switch (kind) {
    case 'tone': return ['beat', 'carrier', 'amplitude'];
    case 'pulse': return ['rate', 'carrier', 'amplitude'];
    case 'noise': return ['amplitude'];
    default: return [];
  }
}

// The least step of 1, 2 or 5 times a power of ten that is at least `size`.
export function roundStep(size) {
  const power = 10 ** Math.floor(Math.log10(size));
  for (const factor of [1, 2, 5, 10]) if (factor * power >= size * (1 - 1e-9)) return factor * power;
  return 10 * power;
}

// The step a drag writes `value` in, where one pixel of the panel as shown
// spans `perPixel` of it: finer than a pixel would be noise, coarser would
// skip values that the pointer can reach.
export function dragStep(value, perPixel) {
  return roundStep(Math.max(VALUES[value].finest, perPixel));
}

// The range the engine plays `value` in as written, for an event whose
// values (in hertz and percent) are `now`: an amplitude from silence to
// full scale; each tone of the two ears above 0 Hz and below half the
// rate; a pulse rate that pulses. A beat keeps its sign, so that a drag
// never swaps the ears. { min, max, minOpen, maxOpen }.
export function rangeOf(value, now, halfRate) {
  switch (value) {
    case 'amplitude': return { min: 0, max: 100 };
    case 'rate': return { min: 0, max: halfRate, minOpen: true, maxOpen: true };
    case 'carrier': {
      const half = Math.abs(now.beat ?? 0) / 2;
      return { min: half, max: halfRate - half, minOpen: true, maxOpen: true };
    }
    case 'beat': {
      const most = 2 * Math.min(now.carrier, halfRate - now.carrier);
      return now.beat < 0 ? { min: -most, max: 0, minOpen: true } : { min: 0, max: most, maxOpen: true };
    }
    default: throw new Error(`no such value: ${value}`);
  }
}

// `wanted` rounded to a multiple of `step` and held to `range`, within it
// by whole steps.
export function heldValue(wanted, step, range) {
  const steps = (x) => x / step;
  const least = range.minOpen ? Math.floor(steps(range.min) + 1e-9) + 1 : Math.ceil(steps(range.min) - 1e-9);
  const most = range.maxOpen ? Math.ceil(steps(range.max) - 1e-9) - 1 : Math.floor(steps(range.max) + 1e-9);
  return Math.min(Math.max(Math.round(steps(wanted)), least), most) * step;
}

// A value as the session format writes it, with the decimals of its step
// and no more: 7.5, 200, 0.05.
export function valueText(value, step) {
  const decimals = Math.max(0, Math.ceil(-Math.log10(step) - 1e-9));
  const text = value.toFixed(decimals);
  const trimmed = decimals > 0 ? text.replace(/\.?0+$/, '') : text;
  return trimmed === '-0' ? '0' : trimmed;
}

// The spec's parts (as specParts gives them) with `value` written as `text`.
export function withValue(parts, value, text) {
  switch (value) {
    case 'beat': return { ...parts, beat: text.startsWith('-') ? text : `+${text}` };
    case 'rate': return { ...parts, rate: text };
    case 'carrier': return { ...parts, carrier: text };
    case 'amplitude': return { ...parts, amplitude: text };
    default: throw new Error(`no such value: ${value}`);
  }
}
