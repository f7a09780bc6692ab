// The studio's player on the audio thread: a fresh engine instance of the
// compiled module that the page hands over, loaded with the session and moved
// on to the first frame to play, renders one quantum per process() call into
// the node's two output channels, and stops by itself at the session's end.
//
// processorOptions: { module, text, fromFrame, tap }. With tap the int16
// frames of every quantum are posted as { frames: Int16Array }, a number
// limiting how many frames in all; { position: frame } is posted about every
// 100 ms and { ended: true } at the end. A { stop: true } message ends it.

import { newStudioSync } from './engine.js';

// The position is posted every tenth of a second, at the context's rate
// (which the page makes the engine's).
const POSITION_EVERY = Math.round(sampleRate / 10);

class StudioPlayer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { module, text, fromFrame = 0, tap = false } = options.processorOptions;
    this.tapLeft = tap === true ? Infinity : Number(tap) || 0;
    this.finished = false;
    this.port.onmessage = (event) => { if (event.data && event.data.stop) this.finish(false); };
    this.studio = newStudioSync(module);
    const report = this.studio.load(text);
    this.end = report.ok ? report.frames : 0;
    this.frame = Math.max(0, Math.min(fromFrame, this.end));
    if (this.frame > 0) this.studio.skip(this.frame);
    this.lastPosted = this.frame;
    this.port.postMessage({ position: this.frame });
  }

  finish(ended) {
    if (this.finished) return;
    this.finished = true;
    this.studio.free();
    this.studio = null;
    if (ended) this.port.postMessage({ position: this.frame, ended: true });
  }

  process(inputs, outputs) {
    if (this.finished) return false;
    const channels = outputs[0];
    const left = channels[0], right = channels[1] || channels[0];
    const count = Math.min(left.length, this.end - this.frame);
    if (count > 0) {
      const samples = this.studio.render(count);
      for (let i = 0; i < count; i++) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
      }
      if (this.tapLeft > 0) {
        const tapped = Math.min(count, this.tapLeft);
        this.tapLeft -= tapped;
        this.port.postMessage({ frames: samples.slice(0, 2 * tapped) });
      }
      this.frame += count;
    }
    left.fill(0, Math.max(count, 0));
    if (right !== left) right.fill(0, Math.max(count, 0));
    if (this.frame >= this.end) {
      this.finish(true);
      return false;
    }
    if (this.frame - this.lastPosted >= POSITION_EVERY) {
      this.lastPosted = this.frame;
      this.port.postMessage({ position: this.frame });
    }
    return true;
  }
}

registerProcessor('studio-player', StudioPlayer);
