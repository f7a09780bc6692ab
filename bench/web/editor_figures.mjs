// The studio page with large sessions, in headless chromium (see
// editor_figures.sh, which makes the sessions and calls this): the time
// from choosing a file with Open file… until its length and its picture
// stand, with the whole browser's memory at its peak meanwhile; how long a
// key typed at the end of a long session takes to reach the screen; and the
// page's own load time and size.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

import { startStaticServer } from '../../tests/web/static_server.mjs';
import { launchChromium } from '../../tests/web/headless_chromium.mjs';

const { values: options } = parseArgs({
  options: {
    page: { type: 'string' }, modules: { type: 'string' }, open: { type: 'string', multiple: true, default: [] },
    typing: { type: 'string' }, keys: { type: 'string', default: '31' }, repeats: { type: 'string', default: '3' },
  },
});
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const gib = (kib) => (kib / 1048576).toFixed(2);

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

async function freshPage(browser, url, width = 1366, height = 768) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const began = performance.now();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => /\d/.test(document.querySelector('#length').textContent), { timeout: 60000 });
  // The picture is painted in the frame after its length shows.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  return { page, loadMs: performance.now() - began };
}

// Opens `file` with Open file…; resolves once the length shown is the new
// session's and the picture has been painted after it.
async function openLarge(browser, url, file) {
  const { page } = await freshPage(browser, url);
  const before = await page.$eval('#length', (length) => length.textContent);
  const input = await page.$('#open-file');
  const stop = watchMemory(chromiumPid);
  const began = performance.now();
  await input.uploadFile(file);
  await page.waitForFunction((old) => {
    const length = document.querySelector('#length').textContent;
    return length !== old && /\d/.test(length);
  }, { timeout: 600000, polling: 50 }, before);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  const seconds = (performance.now() - began) / 1000;
  const length = await page.$eval('#length', (element) => element.textContent);
  const peakKiB = stop();
  await page.close();
  return { seconds, peakKiB, length };
}

// Milliseconds from each key's keydown to the first frame that shows it,
// typing at the end of the session's last line.
async function typingLatency(browser, url, file, keys) {
  const { page } = await freshPage(browser, url);
  const input = await page.$('#open-file');
  const before = await page.$eval('#length', (length) => length.textContent);
  await input.uploadFile(file);
  await page.waitForFunction((old) => document.querySelector('#length').textContent !== old, { timeout: 600000 }, before);
  const editor = (await page.$('#session')) ?? (await page.$('textarea'));
  await editor.focus();
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const times = [];
  for (let i = 0; i < keys; i++) {
    const mark = 'xyzw'[i % 4];
    const shown = page.evaluate((char, count) => new Promise((resolve) => {
      let down = null;
      const seen = () => {
        const area = document.querySelector('textarea#session');
        if (area) return area.value.endsWith(char.repeat(1)) && area.value.split(char).length - 1 >= count;
        const lines = document.querySelectorAll('#session .cm-line');
        const last = lines[lines.length - 1];
        return last && last.textContent.split(char).length - 1 >= count;
      };
      document.addEventListener('keydown', (event) => { down = event.timeStamp; }, { capture: true, once: true });
      // Checked in each frame before it is painted: the time from the key to
      // the frame that shows it.
      const look = () => {
        if (down !== null && seen()) { resolve(performance.now() - down); return; }
        requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    }), mark, Math.floor(i / 4) + 1);
    await new Promise((resolve) => setTimeout(resolve, 30));
    await page.keyboard.press(mark);
    times.push(await shown);
    // Keys a typist's pace apart, as the reading after each pause runs.
    await new Promise((resolve) => setTimeout(resolve, 120));
  }
  await page.close();
  return times;
}

function pageSize(folder) {
  let raw = 0, packed = 0;
  for (const name of readdirSync(folder)) {
    const file = path.join(folder, name);
    if (!statSync(file).isFile()) continue;
    const bytes = readFileSync(file);
    raw += bytes.length;
    packed += gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, packed };
}

const server = await startStaticServer(options.page);
const chromium = await launchChromium(options.modules);
const chromiumPid = chromium.browser.process().pid;
try {
  const loads = [];
  for (let run = 0; run < Number(options.repeats); run++) {
    const { page, loadMs } = await freshPage(chromium.browser, server.url);
    loads.push(loadMs);
    await page.close();
  }
  const size = pageSize(options.page);
  console.log(`page load, navigation to the example's length and picture: ${Math.round(Math.min(...loads))} ms (best of ${loads.length})`);
  console.log(`page files (without examples): ${size.raw} bytes, ${size.packed} with gzip -9`);
  for (const file of options.open) {
    const lines = readFileSync(file, 'utf8').split('\n').length - 1;
    const { seconds, peakKiB, length } = await openLarge(chromium.browser, server.url, file);
    console.log(`${path.basename(file)}: ${lines} lines, ${(statSync(file).size / 1048576).toFixed(1)} MiB: ` +
      `length ${length} and picture in ${seconds.toFixed(2)} s; whole browser at most ${gib(peakKiB)} GiB`);
  }
  if (options.typing) {
    const times = await typingLatency(chromium.browser, server.url, options.typing, Number(options.keys));
    console.log(`a key typed at the end of ${path.basename(options.typing)}: median ${median(times).toFixed(1)} ms, ` +
      `slowest ${Math.max(...times).toFixed(1)} ms of ${times.length}`);
  }
} finally {
  await chromium.close();
  await server.stop();
}
