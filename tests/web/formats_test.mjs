// The studio's compressed downloads in headless chromium, held to this
// machine's tono-run: FLAC byte for byte the player's file, Ogg Vorbis, Opus
// and MP3 decoding to as many frames as the player's files, a session too
// long for out.wav offered the compressed formats, the encoders fetched only
// when such a format is chosen, and a file written as it grows, whole and
// cancelled midway.
//
//   node --test-reporter=spec tests/web/formats_test.mjs --page build/web \
//     --player build/release/player/tono-run --modules build/web-test/node_modules \
//     --decoder build/web-test/decode_sound
//
// --decoder is tests/web/decode_sound.cpp built against this machine's
// libsndfile (scripts/web_test.sh builds it).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';

import { startStaticServer } from './static_server.mjs';
import { launchChromium } from './headless_chromium.mjs';
import { captureDownload } from './download_capture.mjs';
import { setSessionText, settle, withStudioPage } from './studio_page.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { values: options } = parseArgs({
  options: {
    page: { type: 'string', default: path.join(root, 'build/web') },
    player: { type: 'string', default: path.join(root, 'build/release/player/tono-run') },
    modules: { type: 'string', default: path.join(root, 'build/web-test/node_modules') },
    decoder: { type: 'string', default: path.join(root, 'build/web-test/decode_sound') },
  },
});

const ONE_PAGE = { timeout: 5 * 60000 };
const quickStart = readFileSync(path.join(root, 'examples/quick-start.txt'), 'utf8');
// Half a minute of a beat over pink noise, then a pulse over brown noise.
const bedsAndPulses = [
  '1 0 200+10/30', '2 0 pink/30', '1 15000 ~-', '2 15000 ~brown/20', '3 15000 ~A2@4/30', '3 30000 ~-', '2 30000 ~-', '',
].join('\n');

let server;
let chromium;
let scratch;
before(async () => {
  server = await startStaticServer(options.page);
  chromium = await launchChromium(options.modules);
  scratch = mkdtempSync(path.join(tmpdir(), 'studio-formats-'));
});
after(async () => {
  await chromium?.close();
  await server?.stop();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// The player's file of `text` in the format of `extension`.
function playerFile(text, extension) {
  const out = path.join(scratch, `player.${extension}`);
  const run = spawnSync(options.player, ['-q', '-W', '-o', out, '-'], { input: text, encoding: 'utf8' });
  assert.equal(run.status, 0, `tono-run -o ${out}: ${run.stderr}`);
  return readFileSync(out);
}

// The frames a file decodes to, as 16-bit stereo at its own rate, read by
// this machine's libsndfile, as the player's own tests read its files.
function decodedFrames(bytes, extension) {
  const file = path.join(scratch, `decode.${extension}`);
  writeFileSync(file, bytes);
  const run = spawnSync(options.decoder, [file], { maxBuffer: 1 << 30 });
  assert.equal(run.status, 0, `the ${extension} file does not decode: ${run.stderr}`);
  return new Int16Array(run.stdout.buffer, run.stdout.byteOffset, run.stdout.length / 2);
}

// The largest difference of two decodings, and the root mean square of the
// differences, in parts of full scale.
function difference(a, b) {
  let most = 0, squares = 0;
  for (let i = 0; i < a.length; i++) {
    const d = Math.abs(a[i] - b[i]);
    most = Math.max(most, d);
    squares += d * d;
  }
  return { most: most / 32768, rms: Math.sqrt(squares / Math.max(1, a.length)) / 32768 };
}

// A page of its own for each test; `pick` replaces the save picker (null:
// a browser without one, so the file is made in memory and downloaded).
const withStudio = (pick, body) => withStudioPage(chromium.browser, server.url, body,
  (page) => page.evaluate((hasPicker) => { if (!hasPicker) window.showSaveFilePicker = undefined; }, pick !== null));

async function chooseFormat(page, key) {
  await page.select('#download-format', key);
  await page.waitForFunction((label) => document.getElementById('download').textContent === `Download ${label}`,
    {}, { flac: 'FLAC', vorbis: 'Ogg Vorbis', opus: 'Opus', mp3: 'MP3', wav: 'WAV' }[key]);
}

// A save picker that hands out a file of the page's private storage, which
// the browser writes as a picked file, as it grows; readBack() brings its
// bytes into node. With `writeDelay` (ms) each write waits that long first,
// as on a slow disk.
async function usePrivateFileAsPicked(page, name, writeDelay = 0) {
  await page.evaluate(async (fileName, delay) => {
    const folder = await navigator.storage.getDirectory();
    await folder.removeEntry(fileName).catch(() => {});
    window.showSaveFilePicker = async () => {
      const handle = await folder.getFileHandle(fileName, { create: true });
      if (delay === 0) return handle;
      return {
        createWritable: async () => {
          const writable = await handle.createWritable();
          return {
            write: async (what) => { await new Promise((resolve) => setTimeout(resolve, delay)); return writable.write(what); },
            close: () => writable.close(),
            abort: () => writable.abort(),
          };
        },
      };
    };
  }, name, writeDelay);
  return async () => Buffer.from(await page.evaluate(async (fileName) => {
    const folder = await navigator.storage.getDirectory();
    const file = await (await folder.getFileHandle(fileName)).getFile();
    return [...new Uint8Array(await file.arrayBuffer())];
  }, name));
}

const downloads = [
  { session: 'quick-start', text: quickStart, key: 'flac', extension: 'flac' },
  { session: 'beds and pulses', text: bedsAndPulses, key: 'flac', extension: 'flac' },
  { session: 'quick-start', text: quickStart, key: 'vorbis', extension: 'ogg' },
  { session: 'beds and pulses', text: bedsAndPulses, key: 'vorbis', extension: 'ogg' },
  { session: 'quick-start', text: quickStart, key: 'opus', extension: 'opus' },
  { session: 'beds and pulses', text: bedsAndPulses, key: 'opus', extension: 'opus' },
  { session: 'quick-start', text: quickStart, key: 'mp3', extension: 'mp3' },
  { session: 'beds and pulses', text: bedsAndPulses, key: 'mp3', extension: 'mp3' },
];

test('each compressed download is the player\'s file: FLAC byte for byte, the others by their decoded frames',
  { timeout: 15 * 60000 }, async (t) => {
    await withStudio(null, async (page) => {
      for (const { session, text, key, extension } of downloads) {
        await setSessionText(page, text);
        await settle(page);
        await chooseFormat(page, key);
        await page.waitForSelector('#download:not([disabled])');
        const download = await captureDownload(chromium.browser, () => page.click('#download'), 240).catch(async (error) => {
          error.message += `; ${session} ${key}: the page says "${await page.$eval('#download-note', (note) => note.textContent)}"`;
          throw error;
        });
        try {
          assert.equal(download.name, `out.${extension}`, `${session} ${key}: the download's name`);
          const saved = readFileSync(download.file);
          const expected = playerFile(text, extension);
          const ours = decodedFrames(saved, extension), theirs = decodedFrames(expected, extension);
          if (key === 'flac') {
            // Lossless: the very frames, always. The bytes too, here: only
            // the encoder's floating-point choice of a frame's predictor could
            // make them otherwise (the player's libFLAC computes it with this
            // machine's vector instructions, the page's without).
            assert.deepEqual(ours, theirs, `${session}: the page's out.flac decodes to other frames than tono-run's`);
            assert.ok(saved.equals(expected), `${session}: the page's out.flac (${saved.length} bytes) is not tono-run's (${expected.length} bytes)`);
            continue;
          }
          assert.equal(ours.length / 2, theirs.length / 2, `${session} ${key}: decoded frames`);
          const { most, rms } = difference(ours, theirs);
          t.diagnostic(`${session} ${key}: ${saved.equals(expected) ? 'the same bytes' : 'other bytes'}; ` +
            `${ours.length / 2} frames; decoded difference at most ${most.toExponential(2)}, rms ${rms.toExponential(2)} of full scale`);
          // Both are the same encoder at the same settings; only its floating
          // point rounds otherwise, and a lossy coder then takes other
          // choices, each as close to the session: 40 dB below full scale
          // holds all of them (Opus, whose resampler rounds otherwise too,
          // differs most, by 3e-3).
          assert.ok(rms < 1e-2, `${session} ${key}: the decodings differ by ${rms} rms`);
        } finally {
          download.remove();
        }
      }
    });
  });

// A FLAC file made in pieces, each encoded in a Worker of its own and joined,
// cut at awkward places: it must be the one codec worker's stream byte for
// byte, and decode to the player's frames. The frames come 44 a
// millisecond, 8800 after the last event; the encoder's frames are 4096.
const flacPieceCases = [
  // 325 pieces of one frame each, their numbers coded longer once joined
  // (from frame 128), over noise beds, pulses and slides.
  { what: 'a piece a frame, over beds, pulses and slides', text: bedsAndPulses, pieceFrames: 4096 },
  // 135168 frames: 11 pieces of 3 frames, the last ending with the file.
  { what: 'a piece boundary exactly at the end', text: '1 0 200+10/30\n2 0 pink/10\n1 2872 -\n2 2872 -\n', pieceFrames: 12288 },
  // 136400 frames: 6 pieces of 5 frames, then 3 frames and a short one.
  { what: 'a short last piece ending in a short frame', text: '1 0 200+10/30\n3 500 ~A2@4/30\n1 2900 ~-\n3 2900 -\n', pieceFrames: 20480 },
  // 9,248,800 frames in pieces of 256 frames: from the ninth piece on the
  // numbers take three bytes, where that piece's own file codes them in one.
  { what: 'frame numbers of three bytes', text: '1 0 200+10/30\n1 210000 ~250+4/30\n' },
  { what: 'a session within one piece', text: quickStart },
];

test('a FLAC file made in pieces is the one encoder\'s stream byte for byte, and the player\'s frames', ONE_PAGE, async () => {
  await withStudio(null, async (page) => {
    const encoded = async (text, options) => {
      const { frames, bytes } = await page.evaluate((t, o) => window.studioTest.encodedFile(t, 'flac', o), text, options);
      return { frames, bytes: Buffer.from(bytes, 'base64') };
    };
    for (const { what, text, pieceFrames } of flacPieceCases) {
      const serial = await encoded(text, { serial: true });
      const pieces = await encoded(text, { pieceFrames });
      assert.equal(pieces.frames, serial.frames, `${what}: frames`);
      assert.ok(pieces.bytes.equals(serial.bytes),
        `${what}: the joined file (${pieces.bytes.length} bytes) is not the one encoder's (${serial.bytes.length} bytes)` +
        (pieces.bytes.length === serial.bytes.length ? ` from byte ${pieces.bytes.findIndex((b, i) => b !== serial.bytes[i])}` : ''));
      assert.deepEqual(decodedFrames(pieces.bytes, 'flac'), decodedFrames(playerFile(text, 'flac'), 'flac'),
        `${what}: the joined file does not decode to tono-run's frames`);
    }
  });
});

test('a session too long for out.wav is offered the compressed formats, with the size to expect', ONE_PAGE, async () => {
  await withStudio(null, async (page) => {
    // 6.9 hours.
    await setSessionText(page, '1 0 200+10/10\n1 25000000 -\n');
    await settle(page);
    const shown = () => page.evaluate(() => ({
      disabled: document.getElementById('download').disabled,
      note: document.getElementById('download-note').textContent,
      size: document.getElementById('expected-size').textContent,
    }));
    const wav = await shown();
    assert.equal(wav.disabled, true);
    assert.equal(wav.note, 'Sequence too long for out.wav: 1100008800 frames, at most 1073741814; ' +
      'a .flac, .ogg, .opus or .mp3 file holds it');
    for (const key of ['flac', 'vorbis', 'opus', 'mp3']) {
      await chooseFormat(page, key);
      const offered = await shown();
      assert.equal(offered.disabled, false, `${key} is offered`);
      assert.equal(offered.note, '', `${key}: no refusal`);
      assert.match(offered.size, /^about \d+(\.\d)? (MB|GB)$/, `${key}: the size to expect`);
    }
  });
});

test('the encoders are fetched only once a compressed format is chosen, beside a control named Format', ONE_PAGE, async () => {
  await withStudio(null, async (page) => {
    const fetched = [];
    page.on('request', (request) => fetched.push(new URL(request.url()).pathname));
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.studioTest);
    await settle(page);
    const control = await page.$('#download-format');
    const named = await page.accessibility.snapshot({ root: control });
    assert.equal(named.name, 'Format');
    assert.ok(!fetched.some((file) => file.startsWith('/codecs')), `fetched at load: ${fetched.join(' ')}`);
    const asked = page.waitForRequest((request) => new URL(request.url()).pathname === '/codecs.wasm', { timeout: 60000 });
    await chooseFormat(page, 'opus');
    await asked;
  });
});

test('a FLAC file written as it grows holds the player\'s frames, and cancelled midway it is a whole, shorter file', ONE_PAGE, async () => {
  // Three minutes: long enough to be cancelled midway, short enough for CI.
  const text = '1 0 200+10/40\n2 0 pink/20\n1 180000 ~250+4/40\n';
  const expected = playerFile(text, 'flac');
  await withStudio({}, async (page) => {
    await setSessionText(page, text);
    await settle(page);
    await chooseFormat(page, 'flac');

    let readBack = await usePrivateFileAsPicked(page, 'whole.flac');
    await page.click('#download');
    await page.waitForFunction(() => /^Saved out\.flac/.test(document.getElementById('download-note').textContent),
      { timeout: 120000 });
    const whole = await readBack();
    // The very frames of the player's file. Its bytes may differ in a frame
    // or two: libFLAC chooses each frame's predictor in floating point, with
    // the vector instructions of the machine it runs on.
    assert.deepEqual(decodedFrames(whole, 'flac'), decodedFrames(expected, 'flac'),
      `the streamed out.flac (${whole.length} bytes) does not decode to tono-run's frames`);

    // On a slow disk, which holds the render back, so that it is still
    // going when cancelled.
    readBack = await usePrivateFileAsPicked(page, 'cut.flac', 500);
    await page.click('#download');
    await page.waitForFunction(() => /^Rendering out\.flac: [1-9]/.test(document.getElementById('download-note').textContent),
      { timeout: 60000 });
    await page.click('#cancel-download');
    await page.waitForFunction(() => /^Cancelled: out\.flac holds the first /.test(document.getElementById('download-note').textContent),
      { timeout: 20000 }).catch(async (error) => {
      error.message += `; the page says "${await page.$eval('#download-note', (note) => note.textContent)}"`;
      throw error;
    });
    const cut = await readBack();
    assert.ok(cut.length > 0 && cut.length < expected.length, `the cancelled file has ${cut.length} bytes`);
    // A strict decoder reads it whole, and its frames are the session's start.
    const file = path.join(scratch, 'cut.flac');
    writeFileSync(file, cut);
    const check = spawnSync('flac', ['-t', '-s', file], { encoding: 'utf8' });
    assert.equal(check.status, 0, `flac -t: ${check.stderr}`);
    const ours = decodedFrames(cut, 'flac'), theirs = decodedFrames(expected, 'flac');
    assert.ok(ours.length < theirs.length);
    assert.deepEqual(ours, theirs.subarray(0, ours.length), 'the cancelled file holds the session\'s first frames');
  });
});

test('an edit during a compressed download stops it and says why, saving nothing of the old text', ONE_PAGE, async () => {
  await withStudio(null, async (page) => {
    // Four hours, which take a while to encode.
    await setSessionText(page, '1 0 200+10/40\n1 14400000 ~-\n');
    await settle(page);
    await chooseFormat(page, 'flac');
    await page.waitForSelector('#download:not([disabled])');
    await page.click('#download');
    await page.waitForFunction(() => /^Rendering out\.flac: /.test(document.getElementById('download-note').textContent),
      { timeout: 60000 });
    await setSessionText(page, '1 0 300+4/30\n');
    await settle(page);
    assert.equal(await page.evaluate(() => window.studioTest.downloadBytes()), null, 'the old session was saved');
    assert.match(await page.$eval('#download-note', (note) => note.textContent),
      /^Cancelled: the text changed while out\.flac was rendering\. Download FLAC renders the text as it is now\.$/);
  });
});

// A picked file that fails: the save refused at the picker, or a disk that
// fills after its first writes. Each ends with the player's message, and
// nothing is claimed as saved.
const failingSaves = [
  {
    what: 'a save the browser refuses',
    stub: () => { window.showSaveFilePicker = async () => { throw new DOMException('Not allowed here', 'NotAllowedError'); }; },
    message: /^Can't create out\.flac: Not allowed here$/,
  },
  {
    what: 'a disk that fills up',
    stub: () => {
      window.showSaveFilePicker = async () => ({
        createWritable: async () => {
          let written = 0;
          return {
            write: async ({ data }) => {
              written += data.byteLength;
              if (written > 100000) throw new DOMException('The disk is full', 'QuotaExceededError');
            },
            close: async () => { window.closedSave = true; },
            abort: async () => { window.abortedSave = true; },
          };
        },
      });
    },
    message: /^Write error on out\.flac: The disk is full$/,
    aborted: true,
  },
];

test('a picked file that cannot be written ends with the player\'s message, nothing claimed', ONE_PAGE, async () => {
  await withStudio({}, async (page) => {
    await setSessionText(page, '1 0 200+10/40\n2 0 pink/20\n1 60000 ~250+4/40\n');
    await settle(page);
    await chooseFormat(page, 'flac');
    for (const { what, stub, message, aborted } of failingSaves) {
      await page.evaluate(stub);
      await page.click('#download');
      await page.waitForFunction(() => /^(Can't|Write)/.test(document.getElementById('download-note').textContent),
        { timeout: 60000 }).catch(async (error) => {
        error.message += `; ${what}: the page says "${await page.$eval('#download-note', (note) => note.textContent)}"`;
        throw error;
      });
      const { note, closed, abortedSave, enabled } = await page.evaluate(() => ({
        note: document.getElementById('download-note').textContent,
        closed: Boolean(window.closedSave),
        abortedSave: Boolean(window.abortedSave),
        enabled: !document.getElementById('download').disabled,
      }));
      assert.match(note, message, what);
      assert.equal(closed, false, `${what}: the file is never closed as whole`);
      assert.equal(abortedSave, Boolean(aborted), `${what}: what was written is dropped`);
      assert.equal(enabled, true, `${what}: the download can be tried again`);
    }
  });
});
