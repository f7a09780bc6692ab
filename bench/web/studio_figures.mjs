// The studio page's figures, measured in headless chromium (see
// studio_figures.sh, which makes the sessions and calls this).
import { createHash } from 'node:crypto';
import { createReadStream, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

import { startStaticServer } from '../../tests/web/static_server.mjs';
import { launchChromium } from '../../tests/web/headless_chromium.mjs';
import { captureDownload } from '../../tests/web/download_capture.mjs';
import { openStudio, setSessionText, settle } from '../../tests/web/studio_page.mjs';

const { values: options } = parseArgs({
  options: {
    page: { type: 'string' }, modules: { type: 'string' }, hour: { type: 'string' }, mix: { type: 'string' },
    'hour-wav': { type: 'string' }, repeats: { type: 'string', default: '3' },
  },
});
const repeats = Number(options.repeats);
const RATE = 44100;
const QUANTUM = 128;
const best = (list) => Math.min(...list);

async function sha256(file) {
  const hash = createHash('sha256');
  for await (const chunk of createReadStream(file)) hash.update(chunk);
  return hash.digest('hex');
}

// Seconds from the click on Download to the whole out.wav on disk.
async function hourDownload(browser, url) {
  const text = readFileSync(options.hour, 'utf8');
  const times = [];
  let checked = 'not held to a native file';
  for (let run = 0; run < repeats; run++) {
    const page = await openStudio(browser, url);
    await setSessionText(page, text);
    await settle(page);
    const download = await captureDownload(browser, () => page.click('#download'), 600);
    times.push(download.seconds);
    if (run === 0 && options['hour-wav']) {
      const same = (await sha256(download.file)) === (await sha256(options['hour-wav']));
      checked = same ? "the same bytes as tono-run's" : "NOT THE BYTES OF TONO-RUN'S FILE";
    }
    const bytes = statSync(download.file).size;
    download.remove();
    await page.close();
    if (run === 0) console.log(`  out.wav of an hour of 8 channels: ${bytes} bytes, ${checked}`);
  }
  return times;
}

// Milliseconds of the audio thread per 128-frame quantum: an
// OfflineAudioContext renders `seconds` through the studio's processor and
// through one that does nothing; the slope between a short and a long run
// leaves out what every run pays once (instantiating, loading the session),
// and the empty processor's slope is what the audio graph costs without us.
async function quantumCost(page, text) {
  return page.evaluate(async (session, rate, quantum, runs) => {
    // The page's own module; its worklet, player-worklet.js, is a file of the page.
    const module = await WebAssembly.compile(await (await fetch('studio.wasm')).arrayBuffer());
    const empty = URL.createObjectURL(new Blob([
      "registerProcessor('empty-player', class extends AudioWorkletProcessor { process() { return true; } });",
    ], { type: 'text/javascript' }));
    async function renderMs(processorUrl, name, processorOptions, seconds) {
      const context = new OfflineAudioContext({ numberOfChannels: 2, length: seconds * rate, sampleRate: rate });
      await context.audioWorklet.addModule(processorUrl);
      const node = new AudioWorkletNode(context, name,
        { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2], processorOptions });
      node.connect(context.destination);
      const began = performance.now();
      await context.startRendering();
      return performance.now() - began;
    }
    const short = 20, long = 200;
    const slope = async (url, name, processorOptions) => {
      let least = Infinity;
      for (let run = 0; run < runs; run++) {
        const a = await renderMs(url, name, processorOptions, short);
        const b = await renderMs(url, name, processorOptions, long);
        least = Math.min(least, (b - a) / (((long - short) * rate) / quantum));
      }
      return least;
    };
    const studio = await slope('player-worklet.js', 'studio-player', { module, text: session, fromFrame: 0, tap: false });
    const none = await slope(empty, 'empty-player', {});
    return { studio, none };
  }, text, RATE, QUANTUM, repeats);
}

// Milliseconds from navigation to a picture on the canvas: in a fresh
// browser context (nothing cached), then loaded again in the same one.
async function loadTimes(browser, url) {
  const watch = () => {
    const look = () => {
      const canvas = document.querySelector('#plot');
      if (canvas && canvas.width > 0) {
        const pixels = new Uint32Array(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.buffer);
        if (pixels.some((pixel) => pixel !== pixels[0])) {
          window.pictureDrawnAt = performance.now();
          return;
        }
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  };
  const cold = [], warm = [];
  for (let run = 0; run < repeats; run++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 900 });
    await page.evaluateOnNewDocument(watch);
    for (const list of [cold, warm]) {
      await page.goto(url, { waitUntil: 'load' });
      await page.waitForFunction(() => window.pictureDrawnAt !== undefined, { timeout: 30000 });
      list.push(await page.evaluate(() => window.pictureDrawnAt));
    }
    await context.close();
  }
  return { cold, warm };
}

const server = await startStaticServer(options.page);
const chromium = await launchChromium(options.modules);
try {
  const wasm = readFileSync(path.join(options.page, 'studio.wasm'));
  console.log(`studio.wasm: ${wasm.length} bytes, ${gzipSync(wasm, { level: 9 }).length} gzip -9`);

  try {
    const load = await loadTimes(chromium.browser, server.url);
    console.log(`page load, navigation to picture drawn: ${best(load.cold).toFixed(0)} ms with nothing cached, ` +
      `${best(load.warm).toFixed(0)} ms loaded again (best of ${repeats})`);
  } catch (error) {
    // A page that never draws its picture has no load time to give.
    console.log(`page load: no picture drawn (${error.message.split('\n')[0]})`);
  }

  const hour = await hourDownload(chromium.browser, server.url);
  console.log(`Download of an hour of 8 channels, click to file complete: ${best(hour).toFixed(2)} s ` +
    `(best of ${repeats}; all: ${hour.map((s) => s.toFixed(2)).join(' ')})`);

  const page = await openStudio(chromium.browser, server.url);
  for (const [what, file] of [['8 sliding beats (the hour\'s session)', options.hour],
    ['6 beats, a pink bed and a pulse', options.mix]]) {
    const { studio, none } = await quantumCost(page, readFileSync(file, 'utf8'));
    const net = studio - none;
    const share = (net / ((QUANTUM / RATE) * 1000)) * 100;
    console.log(`worklet per 128-frame quantum, ${what}: ${(net * 1000).toFixed(1)} µs ` +
      `(${share.toFixed(2)} % of the quantum's 2.90 ms; ${(studio * 1000).toFixed(1)} µs less ` +
      `${(none * 1000).toFixed(1)} µs of an empty processor)`);
  }
  await page.close();
} finally {
  await chromium.close();
  await server.stop();
}
