// The studio's compressed downloads timed in headless chromium: click to a
// whole file of the given session in each format, with its size, beside the
// page's first load (bytes fetched before the picture is drawn).
//
//   node bench/web/format_figures.mjs --page build/web --modules build/web-test/node_modules \
//     --session hour.txt [--formats flac,vorbis,opus,mp3] [--keep DIR]
//
// --keep DIR keeps each file there (out.flac, ...), to be held to the
// player's.
import { copyFileSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { startStaticServer } from '../../tests/web/static_server.mjs';
import { launchChromium } from '../../tests/web/headless_chromium.mjs';
import { captureDownload } from '../../tests/web/download_capture.mjs';
import { openStudio, setSessionText, settle } from '../../tests/web/studio_page.mjs';

const { values: options } = parseArgs({
  options: {
    page: { type: 'string' }, modules: { type: 'string' }, session: { type: 'string' },
    formats: { type: 'string', default: 'flac,vorbis,opus,mp3' }, keep: { type: 'string' },
  },
});

const server = await startStaticServer(options.page);
const chromium = await launchChromium(options.modules);
try {
  const page = await openStudio(chromium.browser, server.url);
  let bytes = 0;
  const fetched = [];
  page.on('response', async (response) => {
    fetched.push(new URL(response.url()).pathname);
    bytes += Number(response.headers()['content-length'] || 0);
  });
  await page.reload({ waitUntil: 'networkidle0' });
  console.log(`cores the page sees: ${await page.evaluate(() => navigator.hardwareConcurrency)}`);
  console.log(`first load: ${fetched.length} files, ${bytes} bytes (${fetched.some((f) => f.startsWith('/codecs')) ? 'with' : 'without'} the codec module)`);
  await page.evaluate(() => { window.showSaveFilePicker = undefined; });
  await setSessionText(page, readFileSync(options.session, 'utf8'));
  await settle(page);
  for (const key of options.formats.split(',')) {
    const before = bytes;
    await page.select('#download-format', key);
    await page.waitForNetworkIdle({ idleTime: 500 });
    if (bytes > before) console.log(`choosing ${key} first fetched ${bytes - before} bytes`);
    const download = await captureDownload(chromium.browser, () => page.click('#download'), 1800);
    console.log(`${key}: ${download.seconds.toFixed(1)} s, ${statSync(download.file).size} bytes`);
    if (options.keep) copyFileSync(download.file, path.join(options.keep, download.name));
    download.remove();
  }
  await page.close();
} finally {
  await chromium.close();
  await server.stop();
}
