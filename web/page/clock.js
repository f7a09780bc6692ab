// The studio's time base: the player's rate and its clock text of frames.

export const FRAMES_PER_SECOND = 44100;

// "h:mm:ss.mmm", rounded to the nearest millisecond, as tono-run prints a
// session's length and its position.
export function clockText(frames) {
  const ms = Math.round(Math.abs(frames) * 1000 / FRAMES_PER_SECOND);
  const seconds = Math.floor(ms / 1000);
  const two = (n) => String(n).padStart(2, '0');
  const text = `${Math.floor(seconds / 3600)}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}.` +
    String(ms % 1000).padStart(3, '0');
  return frames < 0 && ms !== 0 ? '-' + text : text;
}
