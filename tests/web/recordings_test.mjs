// The user's recordings in the studio, in headless chromium, held to this
// machine's tono-run: a session given with its recordings as files, as a
// folder and dropped on the page downloads the player's out.wav byte for
// byte; a recording not given is named in the player's message on its line,
// with a button that gives it; a file that is not sound, or has three
// channels, gets the player's message.
//
//   node --test-reporter=spec tests/web/recordings_test.mjs --page build/web-hooked \
//     --player build/release/player/tono-run --modules build/web-test/node_modules
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';

import { startStaticServer } from './static_server.mjs';
import { launchChromium } from './headless_chromium.mjs';
import { captureDownload } from './download_capture.mjs';
import { hookFrames, settle, withStudioPage } from './studio_page.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { values: options } = parseArgs({
  options: {
    page: { type: 'string', default: path.join(root, 'build/web-hooked') },
    player: { type: 'string', default: path.join(root, 'build/release/player/tono-run') },
    modules: { type: 'string', default: path.join(root, 'build/web-test/node_modules') },
  },
});

const ONE_PAGE = { timeout: 5 * 60000 };

// A WAV file of `seconds` of a sum of two tones and a little noise, with
// `channels` channels of `bits`-bit samples at `rate` frames a second, its
// ends unlike each other, so that its loop is crossfaded.
function wavFile({ seconds, channels = 2, rate = 44100, bits = 16, seed = 1 }) {
  const frames = Math.round(seconds * rate), width = bits / 8;
  const bytes = Buffer.alloc(44 + frames * channels * width);
  bytes.write('RIFF', 0);
  bytes.writeUInt32LE(bytes.length - 8, 4);
  bytes.write('WAVEfmt ', 8);
  bytes.writeUInt32LE(16, 16);
  bytes.writeUInt16LE(1, 20);
  bytes.writeUInt16LE(channels, 22);
  bytes.writeUInt32LE(rate, 24);
  bytes.writeUInt32LE(rate * channels * width, 28);
  bytes.writeUInt16LE(channels * width, 32);
  bytes.writeUInt16LE(bits, 34);
  bytes.write('data', 36);
  bytes.writeUInt32LE(frames * channels * width, 40);
  let state = seed;
  const noise = () => { state = (state * 1103515245 + 12345) >>> 0; return (state >>> 8) / 16777216 - 0.5; };
  for (let i = 0, at = 44; i < frames; i++) {
    for (let c = 0; c < channels; c++, at += width) {
      const t = i / rate;
      const value = 0.4 * Math.sin(2 * Math.PI * (110 + 30 * c) * t) + 0.2 * Math.sin(2 * Math.PI * 7 * t) * (t / seconds) +
        0.05 * noise();
      const full = 2 ** (bits - 1);
      bytes.writeIntLE(Math.max(-full, Math.min(full - 1, Math.round(value * full))), at, width);
    }
  }
  return bytes;
}

// Eight seconds: a beat, a surf bed sliding in, and waves under it.
const session = [
  '# a bed of two recordings under a beat',
  '1 0 200+10/30',
  '2 0 -',
  '2 1000 ~beds/surf.wav/40',
  '3 0 waves.flac/20',
  '2 6000 ~-',
  '1 8000 ~-',
  '',
].join('\n');

let server, chromium, scratch, folder, expected, expectedFlac;
before(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), 'studio-recordings-'));
  // The session's folder, as the player reads it: the surf in a folder
  // beside the session, the waves (a FLAC bed that the player itself writes
  // from a noise session) beside it.
  folder = path.join(scratch, 'set');
  mkdirSync(path.join(folder, 'beds'), { recursive: true });
  writeFileSync(path.join(folder, 'session.txt'), session);
  writeFileSync(path.join(folder, 'beds/surf.wav'), wavFile({ seconds: 3 }));
  const waves = spawnSync(options.player, ['-q', '-W', '-o', path.join(folder, 'waves.flac'), '-'],
    { input: '1 0 pink/60\n2 0 110+2/20\n2 2500 ~-\n', encoding: 'utf8' });
  assert.equal(waves.status, 0, waves.stderr);
  expected = playerWav(path.join(folder, 'session.txt'));
  expectedFlac = playerFile(path.join(folder, 'session.txt'), 'flac');
  server = await startStaticServer(options.page);
  chromium = await launchChromium(options.modules);
});
after(async () => {
  await chromium?.close();
  await server?.stop();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// tono-run's file of the session file `file`, read beside its recordings,
// in the format of `extension`.
function playerFile(file, extension) {
  const out = path.join(scratch, `player.${extension}`);
  const run = spawnSync(options.player, ['-q', '-W', '-o', out, file], { encoding: 'utf8' });
  assert.equal(run.status, 0, `tono-run: ${run.stderr}`);
  return readFileSync(out);
}
function playerWav(file) { return playerFile(file, 'wav'); }

// What tono-run says of the session file `file`: its one message.
function playerMessage(file) {
  const run = spawnSync(options.player, ['-W', '-o', path.join(scratch, 'refused.wav'), file], { encoding: 'utf8' });
  assert.equal(run.status, 1, `tono-run plays ${file}`);
  return run.stderr.trim();
}

// A page of its own, without a save picker, so that a compressed file is
// made in memory and downloaded.
const withStudio = (body) => withStudioPage(chromium.browser, server.url, body,
  (page) => page.evaluate(() => { window.showSaveFilePicker = undefined; }));

// The files in `names` (paths within the session's folder), dropped on the
// picture as files dragged from the desktop arrive.
async function dropFiles(page, names) {
  const files = names.map((name) => ({ name: path.basename(name), bytes: [...readFileSync(path.join(folder, name))] }));
  await page.evaluate((given) => {
    const carried = new DataTransfer();
    for (const { name, bytes } of given) carried.items.add(new File([new Uint8Array(bytes)], name));
    const target = document.querySelector('#plot');
    for (const type of ['dragenter', 'dragover', 'drop'])
      target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: carried }));
  }, files);
}

// The page's messages, each with the line it names.
const messages = (page) => page.$$eval('#messages li', (items) =>
  items.map((item) => ({ line: Number(item.dataset.line || 0), text: item.firstChild.textContent })));

async function waitForReading(page) {
  await page.waitForFunction(() => !/^Reading the recording/.test(document.getElementById('message-summary').textContent),
    { timeout: 60000 });
  await settle(page);
}

async function downloadFile(page, key = 'wav') {
  await page.select('#download-format', key);
  await page.waitForSelector('#download:not([disabled])', { timeout: 60000 });
  const download = await captureDownload(chromium.browser, () => page.click('#download'), 120);
  try {
    return readFileSync(download.file);
  } finally {
    download.remove();
  }
}

const ways = [
  {
    way: 'as files chosen together',
    everyPath: true,
    give: async (page) => (await page.$('#open-file')).uploadFile(
      ...['session.txt', 'beds/surf.wav', 'waves.flac'].map((name) => path.join(folder, name))),
  },
  {
    way: 'as the folder that holds them',
    give: async (page) => (await page.$('#open-folder')).uploadFile(folder),
  },
  {
    way: 'dropped on the page',
    give: (page) => dropFiles(page, ['session.txt', 'waves.flac', 'beds/surf.wav']),
  },
];

for (const { way, give, everyPath = false } of ways) {
  test(`a session with a WAV and a FLAC bed given ${way} downloads tono-run's out.wav`, ONE_PAGE, async () => {
    await withStudio(async (page) => {
      await give(page);
      await waitForReading(page);
      assert.equal(await page.$eval('#session-name', (name) => name.textContent), 'session.txt');
      assert.deepEqual(await messages(page), [], 'the session reads cleanly with its recordings');
      const saved = await downloadFile(page);
      assert.ok(saved.equals(expected), `the page's out.wav (${saved.length} bytes) is not tono-run's (${expected.length} bytes)`);
      if (!everyPath) return;
      // What plays, and the compressed download, have the recordings too.
      await page.click('#play');
      const played = await hookFrames(page, 'lastPlayFrames', 3 * 44100);
      await page.click('#stop');
      assert.ok(played.equals(expected.subarray(44, 44 + played.length)) && played.length === 4 * 3 * 44100,
        'what plays is not the start of tono-run\'s out.wav');
      const flac = await downloadFile(page, 'flac');
      assert.ok(flac.equals(expectedFlac), `the page's out.flac (${flac.length} bytes) is not tono-run's (${expectedFlac.length} bytes)`);
    });
  });
}

// Recordings of other rates and depths are resampled and reduced to 16 bits
// by the player's own code: the same bytes as the player's for a deeper
// file at its rate, whose dither is the player's; a resampled one differs
// only where libsoxr's floating point rounds otherwise here (the player's
// uses this machine's vector instructions), by a step or so, sample by sample.
const otherFiles = [
  { what: '24-bit stereo at 44,100 Hz', name: 'deep.wav', file: () => wavFile({ seconds: 2, bits: 24, seed: 7 }), exact: true },
  { what: '16-bit mono at 22,050 Hz', name: 'mono22k.wav', file: () => wavFile({ seconds: 2, channels: 1, rate: 22050, seed: 3 }) },
  { what: '24-bit stereo at 48,000 Hz', name: 'deep48k.wav', file: () => wavFile({ seconds: 2, rate: 48000, bits: 24, seed: 5 }) },
];

test('recordings at other rates and depths play as the player plays them', ONE_PAGE, async (t) => {
  await withStudio(async (page) => {
    for (const { what, name, file, exact = false } of otherFiles) {
      const place = path.join(scratch, `rate-${name}`);
      mkdirSync(place, { recursive: true });
      writeFileSync(path.join(place, name), file());
      writeFileSync(path.join(place, 'rates.txt'), `1 0 200+10/20\n2 0 ${name}/60\n2 5000 -\n`);
      const want = playerWav(path.join(place, 'rates.txt'));
      await (await page.$('#open-file')).uploadFile(path.join(place, 'rates.txt'), path.join(place, name));
      await waitForReading(page);
      assert.deepEqual(await messages(page), [], what);
      const saved = await downloadFile(page);
      assert.equal(saved.length, want.length, `${what}: the length of out.wav`);
      let differing = 0, most = 0;
      for (let at = 44; at < saved.length; at += 2) {
        const step = Math.abs(saved.readInt16LE(at) - want.readInt16LE(at));
        if (step !== 0) differing++;
        most = Math.max(most, step);
      }
      t.diagnostic(`${what}: ${differing} of ${(saved.length - 44) / 2} samples differ from tono-run's, by at most ${most}`);
      if (exact) assert.equal(differing, 0, `${what}: not tono-run's bytes`);
      else assert.ok(most <= 4, `${what}: a sample differs from tono-run's by ${most} steps`);
    }
  });
});

test('a recording not given is named in the player\'s message on its line, and its button gives it', ONE_PAGE, async () => {
  await withStudio(async (page) => {
    // The session alone, and then the surf: the waves are still asked for.
    await (await page.$('#open-file')).uploadFile(path.join(folder, 'session.txt'));
    await waitForReading(page);
    const alone = path.join(scratch, 'alone');
    mkdirSync(alone, { recursive: true });
    writeFileSync(path.join(alone, 'session.txt'), session);
    assert.deepEqual(await messages(page), [{ line: 4, text: playerMessage(path.join(alone, 'session.txt')) }]);
    assert.equal(await page.$eval('#messages .give-recording', (button) => button.textContent), 'Give surf.wav…');

    await (await page.$('#messages input[type=file]')).uploadFile(path.join(folder, 'beds/surf.wav'));
    await waitForReading(page);
    mkdirSync(path.join(alone, 'beds'), { recursive: true });
    writeFileSync(path.join(alone, 'beds/surf.wav'), readFileSync(path.join(folder, 'beds/surf.wav')));
    assert.deepEqual(await messages(page), [{ line: 5, text: playerMessage(path.join(alone, 'session.txt')) }]);
    assert.equal(await page.$eval('#messages .give-recording', (button) => button.textContent), 'Give waves.flac…');

    // A file given by its button is taken for the name, whatever its own.
    const renamed = path.join(scratch, 'my waves.flac');
    writeFileSync(renamed, readFileSync(path.join(folder, 'waves.flac')));
    await (await page.$('#messages input[type=file]')).uploadFile(renamed);
    await waitForReading(page);
    assert.deepEqual(await messages(page), []);
    assert.ok((await downloadFile(page)).equals(expected), 'the page\'s out.wav is not tono-run\'s');
  });
});

// Files that are no recording the player plays, each named by the line 3 of
// its session.
const badRecordings = [
  { what: 'a file that is not sound', name: 'noise.wav', bytes: () => Buffer.from('RIFF, but nothing of a sound file after it') },
  { what: 'a recording of three channels', name: 'three.wav', bytes: () => wavFile({ seconds: 0.5, channels: 3 }) },
  { what: 'an empty recording', name: 'empty.flac', bytes: () => Buffer.alloc(0) },
];

test('a recording the player cannot play gets the player\'s message on its line', ONE_PAGE, async () => {
  await withStudio(async (page) => {
    for (const { what, name, bytes } of badRecordings) {
      const place = path.join(scratch, `bad-${name}`);
      mkdirSync(place, { recursive: true });
      const text = `1 0 200+10/30\n# ${what}\n2 0 ${name}/30\n`;
      writeFileSync(path.join(place, 'bad.txt'), text);
      writeFileSync(path.join(place, name), bytes());
      await (await page.$('#open-file')).uploadFile(path.join(place, 'bad.txt'), path.join(place, name));
      await waitForReading(page);
      assert.deepEqual(await messages(page), [{ line: 3, text: playerMessage(path.join(place, 'bad.txt')) }], what);
      assert.equal(await page.$('#messages .give-recording'), null, `${what}: no button, as the file was given`);
      assert.equal(await page.$eval('#download', (button) => button.disabled), true, `${what}: nothing to download`);
    }
    // A recording given alone joins the session open now, in place of the
    // file of the same name it had.
    const mended = path.join(scratch, 'mended');
    mkdirSync(mended, { recursive: true });
    writeFileSync(path.join(mended, 'empty.flac'), readFileSync(path.join(folder, 'waves.flac')));
    await (await page.$('#open-file')).uploadFile(path.join(mended, 'empty.flac'));
    await waitForReading(page);
    assert.deepEqual(await messages(page), [], 'the session with the file given in place of the empty one');
  });
});

test('no recording is fetched or sent: the codec module comes only with a session that names one', ONE_PAGE, async () => {
  await withStudio(async (page) => {
    const asked = [];
    page.on('request', (request) => asked.push({ path: new URL(request.url()).pathname, method: request.method() }));
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.studioTest);
    await settle(page);
    assert.ok(!asked.some((request) => request.path.startsWith('/codecs')), `fetched at load: ${asked.map((r) => r.path).join(' ')}`);
    await (await page.$('#open-file')).uploadFile(...['session.txt', 'beds/surf.wav', 'waves.flac'].map((name) => path.join(folder, name)));
    await waitForReading(page);
    assert.deepEqual(await messages(page), []);
    assert.ok(asked.some((request) => request.path === '/codecs.wasm'), 'the decoders came with the recordings');
    assert.deepEqual(asked.filter((request) => request.method !== 'GET'), [], 'the page sent something');
  });
});
