// The session's picture: paints the engine's display list on a canvas at the
// screen's pixel density, maps a point of the picture to a frame, and draws
// the playing position as a cursor line on a canvas laid over it.

import { clockText, framesPerSecond } from './facts.js';

// Sizes the canvas's backing store for its display list and the screen, and
// returns its context with units of the list's CSS pixels.
function prepare(canvas, width, height) {
  const scale = window.devicePixelRatio || 1;
  canvas.width = Math.round(width * scale);
  canvas.height = Math.round(height * scale);
  const context = canvas.getContext('2d');
  context.setTransform(canvas.width / width, 0, 0, canvas.height / height, 0, 0);
  return context;
}

// The least size of the picture's text as shown, in CSS pixels: the picture
// is laid out 1200 wide, and on a phone its labels would shrink to specks.
const LEAST_TEXT_PX = 11;

// Writes text so that the point at (alignX, alignY) of its ink box lands on
// (x, y); an angle of -90 writes it upwards, turned about that point.
// leastSize: the least size, in the picture's units, that reads as shown.
function paintText(context, op, picture, leastSize = 0) {
  context.save();
  context.font = `${Math.max(op.size, leastSize)}px sans-serif`;
  context.fillStyle = op.colour;
  context.textAlign = 'left';
  context.textBaseline = 'alphabetic';
  const ink = context.measureText(op.text);
  const inkWidth = ink.actualBoundingBoxLeft + ink.actualBoundingBoxRight;
  const inkHeight = ink.actualBoundingBoxAscent + ink.actualBoundingBoxDescent;
  context.translate(op.x, op.y);
  if (op.angle) context.rotate(op.angle * Math.PI / 180);
  context.fillText(op.text, ink.actualBoundingBoxLeft - op.alignX * inkWidth,
                   ink.actualBoundingBoxAscent - op.alignY * inkHeight);
  context.restore();
}

const painters = {
  fill(context, op, picture) {
    context.fillStyle = op.colour;
    context.fillRect(0, 0, picture.width, picture.height);
  },
  stroke(context, op) {
    context.strokeStyle = op.colour;
    context.lineWidth = op.width;
    context.lineJoin = op.join || 'miter';
    context.setLineDash(op.dash || []);
    context.beginPath();
    for (const path of op.paths) {
      if (path.length < 2) continue;
      context.moveTo(path[0], path[1]);
      for (let i = 2; i + 1 < path.length; i += 2) context.lineTo(path[i], path[i + 1]);
    }
    context.stroke();
    context.setLineDash([]);
  },
  rect(context, op) {
    context.strokeStyle = op.colour;
    context.lineWidth = op.width;
    context.setLineDash([]);
    context.strokeRect(op.x, op.y, op.w, op.h);
  },
  clip(context, op) {
    context.save();
    context.beginPath();
    context.rect(op.x, op.y, op.w, op.h);
    context.clip();
  },
  unclip(context) { context.restore(); },
  text: paintText,
};

// Paints a display list on a context whose units are the list's, its text
// at least `leastSize` of them.
export function paintPicture(context, picture, leastSize) {
  let depth = 0;
  for (const op of picture.ops) {
    const paint = painters[op.op];
    if (!paint) continue;
    if (op.op === 'clip') depth++;
    if (op.op === 'unclip') { if (depth === 0) continue; depth--; }
    paint(context, op, picture, leastSize);
  }
  while (depth-- > 0) context.restore();
}

// The least size of the picture's text, in its units, when it is shown
// `shownWidth` CSS pixels wide.
export const leastTextSize = (picture, shownWidth) => (shownWidth > 0 ? LEAST_TEXT_PX * picture.width / shownWidth : 0);

export class SessionPlot {
  constructor(canvas, overlay) {
    this.canvas = canvas;
    this.overlay = overlay;
    this.picture = null;
    this.frames = 0;
    this.cursorFrame = null;
    this.chosenFrame = null;
    this.hoverFrame = null;
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener?.('change', () => this.repaint());
    // The text's least size follows the size the picture is shown at.
    this.shownWidth = 0;
    new ResizeObserver(() => {
      const width = this.canvas.getBoundingClientRect().width;
      if (width > 0 && Math.abs(width - this.shownWidth) >= 1) this.repaint();
    }).observe(this.canvas);
  }

  // picture: the display list, or null to blank the picture; frames: the
  // session's length, which a chosen moment stays below.
  show(picture, frames) {
    this.picture = picture;
    this.frames = frames;
    this.repaint();
  }

  repaint() {
    const picture = this.picture;
    const width = picture ? picture.width : this.canvas.width;
    const height = picture ? picture.height : this.canvas.height;
    const context = prepare(this.canvas, width, height);
    this.shownWidth = this.canvas.getBoundingClientRect().width;
    const leastSize = picture ? leastTextSize(picture, this.shownWidth) : 0;
    const painted = picture?.painted;
    if (!picture) {
      context.fillStyle = '#ffffff';
      context.fillRect(0, 0, width, height);
    } else if (painted && painted.width === this.canvas.width && painted.height === this.canvas.height &&
               painted.leastSize === leastSize) {
      // Painted off the page's thread for this very canvas (picture-painting.js).
      context.drawImage(painted.bitmap, 0, 0, width, height);
    } else {
      paintPicture(context, picture, leastSize);
    }
    this.paintCursor();
  }

  // The canvas x (in the display list's units) of a pointer's client x.
  pictureX(clientX) {
    const box = this.canvas.getBoundingClientRect();
    return (clientX - box.left) * (this.picture ? this.picture.width : 1200) / box.width;
  }

  // The frame at picture x: the time axis's mapping, rounded to a frame and
  // kept within the session.
  frameAt(x) {
    const { left, right, start, end } = this.picture.axis;
    const seconds = start + (x - left) / (right - left) * (end - start);
    const frame = Math.round(seconds * framesPerSecond);
    return Math.min(Math.max(frame, 0), Math.max(this.frames - 1, 0));
  }

  xAt(frame) {
    const { left, right, start, end } = this.picture.axis;
    if (end === start) return left;
    return left + (frame / framesPerSecond - start) / (end - start) * (right - left);
  }

  // The picture's panels, from the frames it draws, for the cursor's height.
  panelSpan() {
    let top = Infinity, bottom = -Infinity;
    for (const op of this.picture.ops)
      if (op.op === 'rect') { top = Math.min(top, op.y); bottom = Math.max(bottom, op.y + op.h); }
    return top < bottom ? [top, bottom] : [0, this.picture.height];
  }

  setCursor(frame) { this.cursorFrame = frame; this.paintCursor(); }
  // points: [{ x, y, picked, dot, colour, keyed }], the event lines' points
  // in the picture's units: a diamond each on the time rows, a dot in its
  // channel's colour for each value on a panel (keyed: the one the keys
  // move); label: { x, y, text } beside a value being moved, or null.
  setPoints(points, label = null) { this.points = points; this.label = label; this.paintCursor(); }

  // The picture's units in one CSS pixel as shown.
  unitsPerPixel() {
    const width = this.canvas.getBoundingClientRect().width;
    return width > 0 && this.picture ? this.picture.width / width : 1;
  }

  // The picture y (in the display list's units) of a pointer's client y.
  pictureY(clientY) {
    const box = this.canvas.getBoundingClientRect();
    return (clientY - box.top) * (this.picture ? this.picture.height : 800) / box.height;
  }
  setChosen(frame) { this.chosenFrame = frame; this.paintCursor(); }
  setHover(frame) { if (frame !== this.hoverFrame) { this.hoverFrame = frame; this.paintCursor(); } }

  paintCursor() {
    const picture = this.picture;
    const width = picture ? picture.width : 1200, height = picture ? picture.height : 800;
    if (this.overlay.width !== Math.round(width * (window.devicePixelRatio || 1))) prepare(this.overlay, width, height);
    const context = this.overlay.getContext('2d');
    context.setTransform(this.overlay.width / width, 0, 0, this.overlay.height / height, 0, 0);
    context.clearRect(0, 0, width, height);
    if (!picture) return;
    const [top, bottom] = this.panelSpan();
    const line = (frame, colour, dash, lineWidth) => {
      const x = this.xAt(frame);
      context.strokeStyle = colour;
      context.lineWidth = lineWidth;
      context.setLineDash(dash);
      context.beginPath();
      context.moveTo(x, top);
      context.lineTo(x, bottom);
      context.stroke();
    };
    if (this.hoverFrame !== null) {
      line(this.hoverFrame, 'rgba(0, 0, 0, 0.25)', [], 1);
      // The moment under the pointer, in a label beside the line.
      const x = this.xAt(this.hoverFrame);
      const label = clockText(this.hoverFrame);
      context.font = '600 15px sans-serif';
      const width = context.measureText(label).width + 12;
      const left = x + 6 + width > picture.axis.right ? x - 6 - width : x + 6;
      context.fillStyle = 'rgba(255, 255, 255, 0.92)';
      context.fillRect(left, top + 4, width, 22);
      context.fillStyle = '#1e2328';
      context.textBaseline = 'middle';
      context.fillText(label, left + 6, top + 15);
    }
    if (this.chosenFrame !== null) line(this.chosenFrame, 'rgba(31, 95, 153, 0.65)', [5, 4], 1.5);
    // The event lines' points: the values' dots first, so that a diamond
    // stays whole where a value at the top of the beat panel meets its row.
    const unit = this.unitsPerPixel();
    const points = this.points ?? [];
    if (this.label) paintGuide(context, this.label, unit);
    paintDots(context, points.filter((point) => point.dot), unit, (picture.axis.right - picture.axis.left) / unit);
    paintDiamonds(context, points.filter((point) => !point.dot), unit);
    if (this.cursorFrame !== null) line(this.cursorFrame, '#c0392b', [], 2);
    if (this.label) paintLabel(context, this.label, unit, picture.axis);
  }
}

// Each event line's diamond on the time rows, the picked one larger; in
// one path, as a session may have thousands (each closed by a line back to
// its start: chromium's closePath takes longer the more the path holds).
function paintDiamonds(context, diamonds, unit) {
  const path = (list, r) => {
    context.beginPath();
    for (const { x, y } of list) {
      context.moveTo(x, y - r);
      context.lineTo(x + r, y);
      context.lineTo(x, y + r);
      context.lineTo(x - r, y);
      context.lineTo(x, y - r);
    }
  };
  path(diamonds.filter((point) => !point.picked), 4 * unit);
  context.fillStyle = 'rgba(31, 95, 153, 0.8)';
  context.fill();
  path(diamonds.filter((point) => point.picked), 6 * unit);
  context.closePath();
  context.fillStyle = '#f0a020';
  context.fill();
  context.strokeStyle = '#1e2328';
  context.lineWidth = unit;
  context.setLineDash([]);
  context.stroke();
}

// The values' points on their panels: a dot in its channel's colour, ringed
// in white so that it stands out on its own line, drawn a colour at a time;
// where they crowd (more than one to 8 pixels of a panel), smaller and
// without the ring, so that the curves still show. The picked event's dots
// are larger and ringed in ink, the one the keys move in amber.
function paintDots(context, dots, unit, axisPixels) {
  const crowded = dots.length > 3 * axisPixels / 8;
  const r = (crowded ? 2 : 3.5) * unit;
  const byColour = new Map();
  for (const dot of dots) {
    if (dot.picked) continue;
    if (!byColour.has(dot.colour)) byColour.set(dot.colour, []);
    byColour.get(dot.colour).push(dot);
  }
  context.setLineDash([]);
  for (const [colour, list] of byColour) {
    context.beginPath();
    for (const { x, y } of list) {
      context.moveTo(x + r, y);
      context.arc(x, y, r, 0, 2 * Math.PI);
    }
    context.fillStyle = colour;
    context.fill();
    if (crowded) continue;
    context.lineWidth = 1.5 * unit;
    context.strokeStyle = '#ffffff';
    context.stroke();
  }
  for (const dot of dots) {
    if (!dot.picked) continue;
    const picked = 5.5 * unit;
    context.beginPath();
    context.arc(dot.x, dot.y, picked, 0, 2 * Math.PI);
    context.fillStyle = dot.colour;
    context.fill();
    context.lineWidth = 2 * unit;
    context.strokeStyle = dot.keyed ? '#f0a020' : '#1e2328';
    context.stroke();
    if (!dot.keyed) continue;
    context.beginPath();
    context.arc(dot.x, dot.y, picked + 2.5 * unit, 0, 2 * Math.PI);
    context.lineWidth = unit;
    context.strokeStyle = '#1e2328';
    context.stroke();
  }
}

// While a value is dragged, a dashed line from where it was to its point.
function paintGuide(context, label, unit) {
  if (label.from === null || label.from === undefined) return;
  context.beginPath();
  context.moveTo(label.x, label.from);
  context.lineTo(label.x, label.y);
  context.setLineDash([4 * unit, 3 * unit]);
  context.lineWidth = 1.5 * unit;
  context.strokeStyle = '#1e2328';
  context.stroke();
  context.setLineDash([]);
}

// The value being moved, in a label to the right of its point (to the left
// near the axis's end), at a size that reads as shown.
function paintLabel(context, label, unit, axis) {
  context.font = `600 ${13 * unit}px sans-serif`;
  const width = context.measureText(label.text).width + 12 * unit, height = 22 * unit;
  const gap = 12 * unit;
  const left = label.x + gap + width > axis.right ? label.x - gap - width : label.x + gap;
  const top = label.y - height / 2;
  context.fillStyle = 'rgba(255, 255, 255, 0.94)';
  context.fillRect(left, top, width, height);
  context.strokeStyle = '#1e2328';
  context.lineWidth = unit;
  context.strokeRect(left, top, width, height);
  context.fillStyle = '#1e2328';
  context.textBaseline = 'middle';
  context.fillText(label.text, left + 6 * unit, label.y);
}
