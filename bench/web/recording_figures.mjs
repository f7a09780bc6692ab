// The studio's recordings timed in headless chromium: a session opened with
// a stereo FLAC bed of the given length (written by tono-run from pink
// noise), from the files chosen to the session read cleanly (the bed
// decoded in its Worker and handed to the reading one), then the hour's
// out.wav over it downloaded, click to complete file; beside it tono-run -W
// of the same session on the same machine.
//
//   node bench/web/recording_figures.mjs --page build/web-hooked --modules build/web-test/node_modules \
//     --player build/release/player/tono-run [--minutes 10]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { startStaticServer } from '../../tests/web/static_server.mjs';
import { launchChromium } from '../../tests/web/headless_chromium.mjs';
import { captureDownload } from '../../tests/web/download_capture.mjs';
import { openStudio } from '../../tests/web/studio_page.mjs';

const { values: options } = parseArgs({
  options: {
    page: { type: 'string' }, modules: { type: 'string' }, player: { type: 'string' },
    minutes: { type: 'string', default: '10' },
  },
});

const folder = mkdtempSync(path.join(tmpdir(), 'studio-recording-figures-'));
const bed = path.join(folder, 'bed.flac'), session = path.join(folder, 'hour.txt');
const minutes = Number(options.minutes);
const made = spawnSync(options.player, ['-q', '-W', '-o', bed, '-'],
  { input: `1 0 pink/60\n2 0 200+4/20\n1 ${minutes * 60000 - 200} pink/60\n`, encoding: 'utf8' });
if (made.status !== 0) throw new Error(made.stderr);
// An hour of a beat over the bed; its length as the player counts it.
writeFileSync(session, '1 0 200+10/30\n2 0 bed.flac/40\n2 3600000 ~-\n');
const length = '0:59:52.036';

const server = await startStaticServer(options.page);
const chromium = await launchChromium(options.modules);
try {
  const page = await openStudio(chromium.browser, server.url);
  await page.evaluate(() => { window.showSaveFilePicker = undefined; });
  const began = performance.now();
  await (await page.$('#open-file')).uploadFile(session, bed);
  await page.waitForFunction((shown) => document.getElementById('length').textContent === shown &&
    /^No messages/.test(document.getElementById('message-summary').textContent), { timeout: 300000, polling: 10 }, length);
  console.log(`a ${minutes}-minute stereo FLAC bed, files chosen to the session read cleanly: ` +
    `${((performance.now() - began) / 1000).toFixed(2)} s`);
  const download = await captureDownload(chromium.browser, () => page.click('#download'), 600);
  download.remove();
  console.log(`an hour's out.wav over it, click to complete file: ${download.seconds.toFixed(2)} s`);
  const start = performance.now();
  const run = spawnSync(options.player, ['-q', '-W', '-o', path.join(folder, 'out.wav'), session], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(run.stderr);
  console.log(`tono-run -W of the same: ${((performance.now() - start) / 1000).toFixed(2)} s`);
  await page.close();
} finally {
  await chromium.close();
  await server.stop();
  rmSync(folder, { recursive: true, force: true });
}
