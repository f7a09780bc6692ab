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
  // points: [{ x, y, picked }], the event lines' points, in the picture's units.
  setPoints(points) { this.points = points; this.paintCursor(); }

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
    // The event lines' points, a diamond each, the picked one larger.
    const unit = this.unitsPerPixel();
    for (const point of this.points ?? []) {
      const r = (point.picked ? 6 : 4) * unit;
      context.beginPath();
      context.moveTo(point.x, point.y - r);
      context.lineTo(point.x + r, point.y);
      context.lineTo(point.x, point.y + r);
      context.lineTo(point.x - r, point.y);
      context.closePath();
      context.fillStyle = point.picked ? '#f0a020' : 'rgba(31, 95, 153, 0.8)';
      context.fill();
      if (point.picked) { context.strokeStyle = '#1e2328'; context.lineWidth = unit; context.setLineDash([]); context.stroke(); }
    }
    if (this.cursorFrame !== null) line(this.cursorFrame, '#c0392b', [], 2);
  }
}
