// The studio page with large sessions, in headless chromium (see
// editor_figures.sh, which makes the sessions and calls this): the time
// from choosing a file with Open file… until its length and its picture
// stand, with the whole browser's memory at its peak meanwhile; the longest
// task on the page's thread after a key typed in a long session, while the
// text is read and kept; how long a key takes to reach the screen, typed at
// a steady pace and just after the pauses that start the reading and the
// keeping; and the page's own load time and size.
//
// Every step has a time limit, and a step that overruns it ends the run
// saying which step it was and what it waited for.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

import { startStaticServer } from '../../tests/web/static_server.mjs';
import { launchChromium } from '../../tests/web/headless_chromium.mjs';

const { values: options } = parseArgs({
  options: {
    page: { type: 'string' }, modules: { type: 'string' }, open: { type: 'string', multiple: true, default: [] },
    typing: { type: 'string' }, edit: { type: 'string', multiple: true, default: [] },
    keys: { type: 'string', default: '31' }, repeats: { type: 'string', default: '3' },
    trace: { type: 'string' },
  },
});
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const gib = (kib) => (kib / 1048576).toFixed(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The pauses in typing after which the page starts reading a long text and
// keeping it (app.js: LONG_RELOAD_DELAY_MS, LONG_KEEP_DELAY_MS).
const READ_PAUSE_MS = 700;
const KEEP_PAUSE_MS = 3000;

// What the run is doing now, which a step that overruns its limit names.
let doing = 'starting';
async function step(what, limitMs, work) {
  doing = what;
  let timer;
  const overrun = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`stuck for ${limitMs / 1000} s: ${what}`)), limitMs);
  });
  try {
    return await Promise.race([work(), overrun]);
  } finally {
    clearTimeout(timer);
  }
}

// The proportional set size (kB) of a process and all its descendants: the
// whole browser, each shared page counted once across them.
function treeKiB(pid) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const parent = Number(readFileSync(`/proc/${name}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch { /* ended meanwhile */ }
  }
  let total = 0;
  const walk = (id) => {
    try {
      total += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${id}/smaps_rollup`, 'utf8'))[1]);
    } catch { /* ended meanwhile */ }
    for (const child of children.get(id) ?? []) walk(child);
  };
  walk(pid);
  return total;
}

function watchMemory(pid) {
  let peak = treeKiB(pid);
  const timer = setInterval(() => { peak = Math.max(peak, treeKiB(pid)); }, 100);
  return () => { clearInterval(timer); return Math.max(peak, treeKiB(pid)); };
}

const painted = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));

// A page in a browser context of its own, so that no text one step kept
// opens in the next; close() ends the context.
async function freshPage(browser, url, width = 1366, height = 768) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.close = () => context.close();
  await page.setViewport({ width, height });
  const began = performance.now();
  await page.goto(url, { waitUntil: 'load', timeout: 60000 });
  await page.waitForFunction(() => /\d/.test(document.querySelector('#length').textContent), { timeout: 60000 });
  // The picture is painted in the frame after its length shows.
  await painted(page);
  return { page, loadMs: performance.now() - began };
}

// Opens `file` with Open file… in `page`; resolves once the length shown is
// the new session's and the picture has been painted after it.
async function openFile(page, file) {
  const before = await page.$eval('#length', (length) => length.textContent);
  await (await page.$('#open-file')).uploadFile(file);
  await page.waitForFunction((old) => {
    const length = document.querySelector('#length').textContent;
    return length !== old && /\d/.test(length);
  }, { timeout: 0, polling: 50 }, before);
  await painted(page);
}

async function openLarge(browser, url, file) {
  const name = path.basename(file);
  const { page } = await step(`opening the page for ${name}`, 90000, () => freshPage(browser, url));
  const stop = watchMemory(chromiumPid);
  const began = performance.now();
  await step(`waiting for the length and picture of ${name}`, 600000, () => openFile(page, file));
  const seconds = (performance.now() - began) / 1000;
  const length = await page.$eval('#length', (element) => element.textContent);
  const peakKiB = stop();
  await step(`closing the page of ${name}`, 60000, () => page.close());
  return { seconds, peakKiB, length };
}

// A page with `file` open and the keyboard at the end of its last event
// line, after a space (text after the sound is ignored, so the session
// still plays and is drawn), recording each key typed: its keydown, and the
// first frame whose line shows it (checked in each frame before it is
// painted).
async function pageForTyping(browser, url, file) {
  const name = path.basename(file);
  const { page } = await step(`opening the page for typing in ${name}`, 90000, () => freshPage(browser, url));
  await step(`waiting for ${name} to open for typing`, 600000, () => openFile(page, file));
  await (await page.$('#session')).focus();
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('Space');
  // The text's own reading and keeping, done before any key is timed.
  await sleep(KEEP_PAUSE_MS + 2500);
  await page.evaluate(() => {
    const lineLength = () => document.querySelector('#session .cm-activeLine')?.textContent.length ?? 0;
    const typed = [];
    const base = lineLength();
    window.benchTyped = typed;
    document.addEventListener('keydown', (event) => {
      if (event.key.length === 1) typed.push({ down: event.timeStamp, shown: null });
    }, { capture: true });
    const look = () => {
      const length = lineLength();
      for (let i = 0; i < typed.length; i++) {
        if (typed[i].shown === null && length >= base + i + 1) typed[i].shown = performance.now();
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  let count = 0;
  // Types one key; resolves with the milliseconds from its keydown to the
  // frame that shows it.
  page.typeTimed = async () => {
    const index = count++;
    await page.keyboard.press('xyzw'[index % 4]);
    const where = `key ${index + 1} typed in ${name}`;
    await step(`waiting for the keydown of ${where}`, 30000,
      () => page.waitForFunction((i) => window.benchTyped.length > i, { timeout: 0, polling: 10 }, index));
    const shown = await step(`waiting for the frame that shows ${where}`, 30000, () => page.waitForFunction(
      (i) => window.benchTyped[i].shown !== null && window.benchTyped[i], { timeout: 0 }, index));
    const { down, shown: at } = await shown.jsonValue();
    return at - down;
  };
  return page;
}

// Keys a typist's pace apart, and keys typed in the second after each pause
// that starts the reading or the keeping, while they run.
async function typingLatency(browser, url, file, keys) {
  const page = await pageForTyping(browser, url, file);
  const steady = [];
  for (let i = 0; i < keys; i++) {
    steady.push(await page.typeTimed());
    await sleep(120);
  }
  const afterPause = { read: [], keep: [] };
  for (let round = 0; round < 3; round++) {
    for (const [kind, pause] of [['read', READ_PAUSE_MS], ['keep', KEEP_PAUSE_MS]]) {
      await sleep(KEEP_PAUSE_MS + 3000);
      await page.typeTimed();
      await sleep(pause + 20);
      for (let i = 0; i < 8; i++) {
        afterPause[kind].push(await page.typeTimed());
        await sleep(100);
      }
    }
  }
  await step(`closing the page of typing in ${path.basename(file)}`, 60000, () => page.close());
  return { steady, ...afterPause };
}

// The tasks on the page's thread of 50 ms or more (the browser's long
// tasks) from a key typed at the end of `file` until its reading and keeping
// are done; with `trace`, chromium's trace of that time written there.
async function afterEdit(browser, url, file, trace) {
  const page = await pageForTyping(browser, url, file);
  await page.evaluate(() => {
    window.benchLongTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.benchLongTasks.push(entry.duration);
    }).observe({ type: 'longtask' });
  });
  if (trace) await page.tracing.start({ path: trace, categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8'] });
  const latency = await page.typeTimed();
  await sleep(KEEP_PAUSE_MS + 4000);
  if (trace) await page.tracing.stop();
  const tasks = await page.evaluate(() => window.benchLongTasks);
  await step(`closing the page of the edit in ${path.basename(file)}`, 60000, () => page.close());
  return { latency, tasks };
}

// The page's files but the examples: all of them, and those a first visit
// fetches (the codec module comes when a compressed format is first chosen).
function pageSize(folder) {
  const all = { raw: 0, packed: 0 }, first = { raw: 0, packed: 0 };
  for (const name of readdirSync(folder)) {
    const file = path.join(folder, name);
    if (!statSync(file).isFile()) continue;
    const bytes = readFileSync(file);
    const packed = gzipSync(bytes, { level: 9 }).length;
    for (const sum of /^codecs\./.test(name) ? [all] : [all, first]) { sum.raw += bytes.length; sum.packed += packed; }
  }
  return { all, first };
}

const describe = (file) => `${path.basename(file)}, ${readFileSync(file, 'utf8').split('\n').length - 1} lines`;
const ms = (value) => `${value.toFixed(1)} ms`;

const server = await startStaticServer(options.page);
const chromium = await launchChromium(options.modules);
const chromiumPid = chromium.browser.process().pid;
try {
  const loads = [];
  for (let run = 0; run < Number(options.repeats); run++) {
    const { page, loadMs } = await step('loading the page', 90000, () => freshPage(chromium.browser, server.url));
    loads.push(loadMs);
    await page.close();
  }
  const size = pageSize(options.page);
  console.log(`page load, navigation to the example's length and picture: ${Math.round(Math.min(...loads))} ms (best of ${loads.length})`);
  console.log(`page files (without examples): ${size.all.raw} bytes, ${size.all.packed} with gzip -9; ` +
    `those of a first visit (without the codec module): ${size.first.raw} bytes, ${size.first.packed} with gzip -9`);
  for (const file of options.open) {
    const { seconds, peakKiB, length } = await openLarge(chromium.browser, server.url, file);
    console.log(`${describe(file)}, ${(statSync(file).size / 1048576).toFixed(1)} MiB: ` +
      `length ${length} and picture in ${seconds.toFixed(2)} s; whole browser at most ${gib(peakKiB)} GiB`);
  }
  for (const [index, file] of options.edit.entries()) {
    const trace = options.trace && index === 0 ? options.trace : null;
    const { latency, tasks } = await afterEdit(chromium.browser, server.url, file, trace);
    console.log(`a key typed at the end of ${describe(file)}, then its reading and keeping: the key on screen in ${ms(latency)}; ` +
      `tasks of 50 ms or more on the page's thread: ${tasks.length ? tasks.map(ms).join(', ') : 'none'}` +
      (trace ? ` (trace in ${trace})` : ''));
  }
  if (options.typing) {
    const { steady, read, keep } = await typingLatency(chromium.browser, server.url, options.typing, Number(options.keys));
    const figures = (times) => `median ${ms(median(times))}, slowest ${ms(Math.max(...times))} of ${times.length}`;
    console.log(`a key typed at the end of ${describe(options.typing)}, keys 120 ms apart: ${figures(steady)}`);
    console.log(`  in the second after a pause of ${READ_PAUSE_MS} ms, while the text is read: ${figures(read)}`);
    console.log(`  in the second after a pause of ${KEEP_PAUSE_MS} ms, while the text is kept: ${figures(keep)}`);
  }
} catch (error) {
  console.error(`editor_figures: ${error.message} (while ${doing})`);
  process.exitCode = 1;
} finally {
  doing = 'closing the browser';
  await step('closing the browser', 60000, () => chromium.close()).catch((error) => {
    console.error(`editor_figures: ${error.message}`);
    chromium.browser.process()?.kill('SIGKILL');
  });
  await server.stop();
}
