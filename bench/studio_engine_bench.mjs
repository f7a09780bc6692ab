// How fast the browser studio's engine renders under node: an hour of 8
// channels (binaural beats that slide, a bed of noise, pulses), loaded and
// rendered by one instance of studio.wasm through engine.js in the page's
// 65536-frame calls, as the page's download does in one Worker; a skip to
// the middle, as a second Worker starts its piece; and 128-frame calls, as
// the audio worklet renders.
//
//   node bench/studio_engine_bench.mjs STUDIO_WASM ENGINE_JS [SESSION_OUT]
//
// With SESSION_OUT, the session is also written there, for timing the
// native player on the very same text:
//   time tono-run -q -W -o /dev/null --threads 1 SESSION_OUT
import fs from 'node:fs';
import { pathToFileURL } from 'node:url';

const [wasmFile, engineFile, sessionOut] = process.argv.slice(2);
if (!engineFile) {
  console.error('usage: node studio_engine_bench.mjs STUDIO_WASM ENGINE_JS [SESSION_OUT]');
  process.exit(2);
}
const { newStudio } = await import(pathToFileURL(engineFile));

// An hour of 8 channels, a new setting on each every 45 to 90 seconds.
function hourOfEightChannels() {
  const lines = ['# An hour of 8 channels, for timing the render'];
  let seed = 12345;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  for (let channel = 1; channel <= 8; ++channel) {
    for (let ms = 0; ms < 3608200; ms += 45000 + Math.floor(next() * 45000)) {
      const slide = ms > 0 && next() < 0.5 ? '~' : '';
      const amp = (4 + next() * 6).toFixed(1);
      let spec;
      if (channel === 7) spec = `${['white', 'pink', 'brown'][Math.floor(next() * 3)]}/${amp}`;
      else if (channel === 8) spec = `${(150 + next() * 300).toFixed(1)}@${(2 + next() * 10).toFixed(2)}/${amp}`;
      else spec = `${(100 + next() * 400).toFixed(2)}+${(1 + next() * 12).toFixed(2)}/${amp}`;
      lines.push(`${channel} ${ms} ${slide}${spec}`);
    }
    lines.push(`${channel} 3608200 -`);
  }
  return lines.join('\n') + '\n';
}

const text = hourOfEightChannels();
if (sessionOut) fs.writeFileSync(sessionOut, text);

const compileStart = performance.now();
const module = new WebAssembly.Module(fs.readFileSync(wasmFile));
const instanceStart = performance.now();
const studio = await newStudio(module);
const loadStart = performance.now();
const report = studio.load(text);
const renderStart = performance.now();
let checksum = 0;
for (let done = 0; done < report.frames; ) {
  const count = Math.min(65536, report.frames - done);
  const frames = studio.render(count);
  checksum = (checksum + frames[0] + frames[frames.length - 1]) | 0;
  done += count;
}
const end = performance.now();

// A piece of the render that starts halfway, as one of several Workers
// renders it: a fresh instance skips there first.
const piece = await newStudio(module);
piece.load(text);
const skipStart = performance.now();
piece.skip(Math.floor(report.frames / 2));
const skipEnd = performance.now();

// The audio worklet's share: one 128-frame quantum a call, the first minute.
const quanta = Math.floor((60 * 44100) / 128);
const live = await newStudio(module);
live.load(text);
const quantaStart = performance.now();
for (let i = 0; i < quanta; ++i) live.render(128);
const quantaEnd = performance.now();

const seconds = (ms) => (ms / 1000).toFixed(3);
console.log(`session: ${report.lengthText}, ${report.frames} frames, peak ${(report.peak * 100).toFixed(1)} %`);
console.log(`compile ${seconds(instanceStart - compileStart)} s, instance ${seconds(loadStart - instanceStart)} s, ` +
            `load ${seconds(renderStart - loadStart)} s`);
console.log(`render ${seconds(end - renderStart)} s (${((report.frames / 44100) / ((end - renderStart) / 1000)).toFixed(0)}` +
            ` x real time, checksum ${checksum})`);
console.log(`skip to the middle ${(skipEnd - skipStart).toFixed(2)} ms; a 128-frame quantum ` +
            `${((1000 * (quantaEnd - quantaStart)) / quanta).toFixed(1)} us (of its ${(128000 / 44.1).toFixed(0)} us)`);
