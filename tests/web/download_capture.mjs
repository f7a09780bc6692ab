// Catches what the page downloads: chromium saves it into a fresh folder of
// ours, and the browser's download events say when the file is whole.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

// Runs `start` (which makes the page download one file) and resolves once
// the file is complete: { name, file, seconds, remove() }, `name` being the
// file name the page gave, `seconds` the time from start to complete.
export async function captureDownload(browser, start, timeoutSeconds) {
  const folder = mkdtempSync(path.join(tmpdir(), 'studio-download-'));
  const cdp = await browser.target().createCDPSession();
  // allowAndName saves under the download's guid, so the file's path is
  // known without guessing how chromium renames a second out.wav.
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
  let name = null;
  let guid = null;
  let timer;
  const complete = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`no download complete within ${timeoutSeconds} s`)), timeoutSeconds * 1000);
    cdp.on('Browser.downloadWillBegin', (event) => {
      guid = event.guid;
      name = event.suggestedFilename;
    });
    cdp.on('Browser.downloadProgress', (event) => {
      if (event.guid !== guid) return;
      if (event.state === 'completed') resolve();
      if (event.state === 'canceled') reject(new Error(`the download of ${name} was cancelled`));
    });
  });
  const began = performance.now();
  try {
    await start();
    await complete;
  } catch (error) {
    rmSync(folder, { recursive: true, force: true });
    throw error;
  } finally {
    clearTimeout(timer);
    await cdp.detach().catch(() => {});
  }
  return {
    name,
    file: path.join(folder, guid),
    seconds: (performance.now() - began) / 1000,
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
}
