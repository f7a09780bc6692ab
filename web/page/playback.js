// Playing a session: one AudioContext at the player's rate, the studio's
// worklet processor rendering in it, and the frames a play rendered kept for
// a while (the first TAP_FRAMES of each), so that what was heard can be
// compared with the file.  The same processor renders offline too.

import { framesPerSecond } from './facts.js';

const WORKLET_URL = 'player-worklet.js';
const TAP_SECONDS = 30;
const RESUME_WAIT_MS = 3000;

export const hasAudioWorklet = () =>
  typeof AudioWorkletNode === 'function' && typeof AudioContext === 'function' &&
  'audioWorklet' in AudioContext.prototype;

// The int16 frames that a processor posts, gathered in order; waiters ask
// for a count and are answered once it is reached or the play is over.
class FrameTap {
  constructor() { this.chunks = []; this.count = 0; this.over = false; this.waiters = []; }
  add(frames) { this.chunks.push(frames); this.count += frames.length / 2; this.wake(); }
  close() { this.over = true; this.wake(); }
  wake() {
    this.waiters = this.waiters.filter((waiter) => {
      if (this.count < waiter.frames && !this.over) return true;
      waiter.resolve(this.first(waiter.frames));
      return false;
    });
  }
  first(frames) {
    const samples = new Int16Array(2 * Math.min(frames, this.count));
    let at = 0;
    for (const chunk of this.chunks) {
      if (at >= samples.length) break;
      const part = chunk.subarray(0, samples.length - at);
      samples.set(part, at);
      at += part.length;
    }
    return samples.buffer;
  }
  wait(frames) { return new Promise((resolve) => { this.waiters.push({ frames, resolve }); this.wake(); }); }
}

function playerNode(context, module, source, fromFrame, tap) {
  return new AudioWorkletNode(context, 'studio-player', {
    numberOfInputs: 0,
    numberOfOutputs: 1,
    outputChannelCount: [2],
    processorOptions: { module, text: source, fromFrame, tap },
  });
}

export class Playback {
  // events: { onStart(fromFrame), onPosition(frame), onEnd(), onError(text) }
  constructor(events) {
    this.events = events;
    this.context = null;
    this.loaded = null;
    this.node = null;
    this.tap = new FrameTap();
    this.tap.close();
    this.ticket = 0;       // counts plays and stops, so that a Stop during a start wins
    this.volume = 1;       // the gain after the player's frames: what is heard, not what is saved
    this.gain = null;
    this.position = 0;     // the frame the play last reported
    this.fromFrame = 0;    // the frame the play started from
  }

  // Sets how loud playback is, from 0 to 1; the frames rendered stay the file's.
  setVolume(volume) {
    this.volume = Math.min(Math.max(volume, 0), 1);
    if (this.gain) this.gain.gain.setTargetAtTime(this.volume, this.context.currentTime, 0.02);
  }

  async audioContext() {
    if (!this.context) {
      this.context = new AudioContext({ sampleRate: framesPerSecond, latencyHint: 'playback' });
      this.loaded = this.context.audioWorklet.addModule(WORKLET_URL);
      this.gain = new GainNode(this.context, { gain: this.volume });
      this.gain.connect(this.context.destination);
    }
    await this.loaded;
    if (this.context.state !== 'running') {
      // A browser may hold the sound back until the page is clicked; then
      // resume() waits, and a play that no click started says why instead.
      const held = new Promise((resolve, reject) => setTimeout(
        () => reject(new Error('the browser lets sound start only after a click on the page')), RESUME_WAIT_MS));
      await Promise.race([this.context.resume(), held]);
    }
    return this.context;
  }

  get playing() { return this.node !== null; }

  // The frame playing about now: the one reported last, moved on by the
  // time since; null when nothing plays.
  now() {
    if (!this.node) return null;
    return this.position + Math.max(0, Math.round((this.context.currentTime - this.positionAt) * this.context.sampleRate));
  }

  // Plays source (the session's bytes) from fromFrame; tapFrames: how many
  // of its first frames to keep.
  async play(module, source, fromFrame, tapFrames = TAP_SECONDS * framesPerSecond) {
    this.stop();
    const ticket = ++this.ticket;
    const context = await this.audioContext();
    const tap = new FrameTap();
    if (ticket !== this.ticket) { tap.close(); return tap; }
    const node = playerNode(context, module, source, fromFrame, tapFrames);
    this.node = node;
    this.tap = tap;
    this.fromFrame = fromFrame;
    this.position = fromFrame;
    this.positionAt = context.currentTime;
    node.port.onmessage = ({ data }) => {
      if (data.frames) tap.add(data.frames);
      if (data.position !== undefined && this.node === node) {
        this.position = data.position;
        this.positionAt = context.currentTime;
        this.events.onPosition(data.position);
      }
      if (data.ended) this.finished(node);
    };
    node.onprocessorerror = () => {
      this.events.onError('The player stopped: the session could not be rendered.');
      this.finished(node);
    };
    node.connect(this.gain);
    this.events.onStart(fromFrame);
    return tap;
  }

  finished(node) {
    if (this.node !== node) return;
    this.node = null;
    node.port.onmessage = null;
    node.disconnect();
    this.tap.close();
    this.events.onEnd();
  }

  stop() {
    this.ticket++;
    const node = this.node;
    if (!node) return;
    node.port.postMessage({ stop: true });
    this.finished(node);
  }

  // The first frames of the play started last, from where it started.
  lastFrames(frames) { return this.tap.wait(frames); }
}

// Renders `frames` frames from fromFrame with the worklet processor in an
// OfflineAudioContext: the int16 frames it computed, and the float output.
export async function renderOffline(module, source, fromFrame, frames) {
  const context = new OfflineAudioContext({ numberOfChannels: 2, length: frames, sampleRate: framesPerSecond });
  await context.audioWorklet.addModule(WORKLET_URL);
  const tap = new FrameTap();
  const ended = new Promise((resolve) => { tap.ended = resolve; });
  const node = playerNode(context, module, source, fromFrame, frames);
  node.port.onmessage = ({ data }) => {
    if (data.frames) tap.add(data.frames);
    if (data.ended) tap.ended();
  };
  node.connect(context.destination);
  const rendered = await context.startRendering();
  // The processor's messages may arrive after the rendering is done.
  await Promise.race([tap.wait(frames), ended, new Promise((resolve) => setTimeout(resolve, 5000))]);
  node.port.onmessage = null;
  return {
    frames: tap.first(frames),
    output: [new Float32Array(rendered.getChannelData(0)), new Float32Array(rendered.getChannelData(1))],
  };
}
