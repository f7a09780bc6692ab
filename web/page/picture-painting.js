// A long session's picture painted off the page's thread: its curves of
// thousands of points take a canvas a third of a second and more to paint,
// which on the page's thread would hold up typing. Where the engine makes
// the picture (load-worker.js), one with that many points is painted on an
// OffscreenCanvas at the size the page's canvas has, and the page shows the
// bitmap (plot.js); a short one, or one for a canvas since resized, the
// page paints itself.

import { leastTextSize, paintPicture } from './plot.js';

// The points a picture may have and still be painted on the page's thread.
const MOST_POINTS_IN_PAGE = 20000;

function points(picture) {
  let count = 0;
  for (const op of picture.ops) if (op.op === 'stroke') for (const path of op.paths) count += path.length / 2;
  return count;
}

// paint: { scale (device pixels a CSS pixel), shownWidth (the canvas's
// width on screen, CSS pixels) }. Adds picture.painted: { bitmap, width,
// height, leastSize } for a picture with many points, where the browser can.
export function paintLongPicture(picture, paint) {
  if (!paint || typeof OffscreenCanvas !== 'function' || points(picture) <= MOST_POINTS_IN_PAGE) return picture;
  const canvas = new OffscreenCanvas(Math.round(picture.width * paint.scale), Math.round(picture.height * paint.scale));
  const context = canvas.getContext('2d');
  if (!context) return picture;
  context.setTransform(canvas.width / picture.width, 0, 0, canvas.height / picture.height, 0, 0);
  const leastSize = leastTextSize(picture, paint.shownWidth);
  paintPicture(context, picture, leastSize);
  picture.painted = { bitmap: canvas.transferToImageBitmap(), width: canvas.width, height: canvas.height, leastSize };
  return picture;
}
