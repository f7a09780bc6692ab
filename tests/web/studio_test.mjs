// The studio page in headless chromium, held to this machine's tono-run:
// what the page saves and plays are the player's bytes, what it says is the
// player's text.
//
//   node --test-reporter=spec tests/web/studio_test.mjs --page build/web \
//     --expected build/wasm/expected --player build/release/player/tono-run \
//     --modules build/web-test/node_modules
//
// --expected holds NAME.wav for every examples/NAME.txt, written by the
// player (scripts/wasm_test.sh and scripts/web_test.sh write them).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { startStaticServer } from './static_server.mjs';
import { launchChromium } from './headless_chromium.mjs';
import { captureDownload } from './download_capture.mjs';
import { runNative } from './native_player.mjs';
import { chooseExample, hookFrames, offlineOutputFrames, openStudio, setSessionText, settle, snapshot } from './studio_page.mjs';
import { WAV_HEADER_BYTES, framesDiffer, wavFrameCount, wavFrames } from './wav_frames.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { values: options } = parseArgs({
  options: {
    page: { type: 'string', default: path.join(root, 'build/web') },
    expected: { type: 'string', default: path.join(root, 'build/wasm/expected') },
    player: { type: 'string', default: path.join(root, 'build/release/player/tono-run') },
    modules: { type: 'string', default: path.join(root, 'build/web-test/node_modules') },
  },
});

const RATE = 44100;
const examples = JSON.parse(readFileSync(path.join(options.page, 'examples/index.json'), 'utf8'));
const exampleText = (name) => readFileSync(path.join(options.page, 'examples', name), 'utf8');
const expectedWav = (name) => {
  const file = path.join(options.expected, `${path.basename(name, '.txt')}.wav`);
  try {
    return readFileSync(file);
  } catch {
    throw new Error(`no native out.wav for ${name}: ${file} (scripts/web_test.sh writes it)`);
  }
};

// A hung browser fails its test within these limits rather than hanging the run.
const ALL_DOWNLOADS = { timeout: 10 * 60000 };
const ONE_PAGE = { timeout: 3 * 60000 };

let server;
let chromium;
before(async () => {
  server = await startStaticServer(options.page);
  chromium = await launchChromium(options.modules);
});
after(async () => {
  await chromium?.close();
  await server?.stop();
});

// A page of its own for each test, so that none sees what another left playing.
async function withStudio(body) {
  const page = await openStudio(chromium.browser, server.url);
  try {
    await body(page);
    assert.deepEqual(page.problems, [], 'the page reported errors');
  } catch (error) {
    // What went wrong inside the page is often the reason.
    if (page.problems.length > 0) error.message += `\nthe page reported:\n  ${page.problems.join('\n  ')}`;
    throw error;
  } finally {
    await page.close();
  }
}

test('every example downloads as the bytes of tono-run -W', ALL_DOWNLOADS, async () => {
  const bundled = readdirSync(path.join(root, 'examples')).filter((name) => name.endsWith('.txt')).sort();
  assert.deepEqual(examples, bundled, "the page's examples/index.json is not the project's examples");
  await withStudio(async (page) => {
    assert.equal(await page.$eval('#status', (status) => status.textContent.trim()), '',
      'the page says this browser lacks something');
    for (const name of examples) {
      const expected = expectedWav(name);
      await chooseExample(page, name, exampleText(name));
      await settle(page);
      await page.waitForSelector('#download:not([disabled])', { timeout: 30000 }).catch(() => {
        throw new Error(`${name}: Download stays disabled`);
      });
      const download = await captureDownload(chromium.browser, () => page.click('#download'), 300);
      try {
        assert.equal(download.name, 'out.wav', `${name}: the download's name`);
        const saved = readFileSync(download.file);
        const header = saved.subarray(0, WAV_HEADER_BYTES).compare(expected.subarray(0, WAV_HEADER_BYTES));
        assert.equal(header, 0, `${name}: the WAV header differs from tono-run's`);
        const differs = framesDiffer(saved.subarray(WAV_HEADER_BYTES), expected.subarray(WAV_HEADER_BYTES));
        assert.equal(differs, null, `${name}: the downloaded out.wav is not tono-run's: ${differs}`);
      } finally {
        download.remove();
      }
    }
  });
});

test("the worklet's frames are the file's, offline and live, from the start and from within", ONE_PAGE, async () => {
  const name = examples.includes('focus-blocks.txt') ? 'focus-blocks.txt' : examples[0];
  const text = exampleText(name);
  const wav = expectedWav(name);
  const total = wavFrameCount(wav);
  // Frames off the 128-frame quantum, one in the first third, one near the end.
  const within = Math.floor(total / 3) + 1001;
  const late = total - 3 * RATE - 77;
  const cases = [
    { how: 'offline', from: 0, frames: 3 * RATE },
    { how: 'offline', from: within, frames: 3 * RATE },
    { how: 'offline', from: late, frames: 3 * RATE },
    { how: 'live', from: 0, frames: RATE },
    { how: 'live', from: within, frames: 2 * RATE },
  ];
  await withStudio(async (page) => {
    for (const { how, from, frames } of cases) {
      const expected = wavFrames(wav, from, frames);
      const label = `${name}, ${how} from frame ${from}`;
      const rendered = await hookFrames(page, how === 'offline' ? 'offlineFrames' : 'liveFrames', text, from, frames);
      const differs = framesDiffer(rendered, expected, from);
      assert.equal(differs, null, `${label}: the worklet's int16 frames are not the file's: ${differs}`);
      if (how === 'offline') {
        const output = await offlineOutputFrames(page, text, from, frames);
        const outDiffers = framesDiffer(output, expected, from);
        assert.equal(outDiffers, null, `${label}: what the OfflineAudioContext put out is not the file's: ${outDiffers}`);
      }
    }
  });
});

// The lines of tono-run's standard error that the page must show, and the
// line a refusal names (from the quiet run, which adds "line N: ...").
function nativeMessages(player, text) {
  const echoed = runNative(player, text);
  const quiet = runNative(player, text, { quiet: true });
  if (echoed.status !== 0) {
    const line = /\nline (\d+): [^\n]*\n?$/.exec(quiet.stderr);
    assert.ok(line, `tono-run -q named no line for its refusal: ${JSON.stringify(quiet.stderr)}`);
    return { refusal: echoed.stderr.replace(/\n+$/, ''), line: line[1], warnings: [] };
  }
  const warnings = echoed.stderr.split('\n').filter((line) => line.startsWith('Warning: '));
  return { refusal: null, line: null, warnings };
}

test("a refused line and the player's warnings show tono-run's own text and mark their lines", ONE_PAGE, async () => {
  const cases = [
    { what: 'a line of two fields', text: '# two fields\n1 0 200+10/40\n1 2000\n2 0 -\n',
      marks: ['3 refused'] },
    { what: 'a spec of no voice type', text: '1 0 200+10/40\n\n1 500 abc\n', marks: ['3 refused'] },
    { what: 'an indented comment', text: '1 0 200+10/40\n  # not a comment\n', marks: ['2 refused'] },
    { what: 'an event that a later one cuts', text: '1 0 200+10/40\n1 2000 200+10/40\n1 1000 300/20\n',
      marks: ['2 warning'] },
    { what: 'an amplitude above 100 %', text: '1 0 200+10/40\n1 100 200+10/400\n', marks: ['2 warning'] },
    { what: 'channels louder than full scale together', text: '1 0 200+10/60\n2 0 300+5/60\n', marks: [] },
  ];
  await withStudio(async (page) => {
    for (const { what, text, marks } of cases) {
      const native = nativeMessages(options.player, text);
      await setSessionText(page, text);
      await settle(page);
      const shown = await snapshot(page);
      const expected = native.refusal !== null
        ? [{ kind: 'refusal', line: native.line, text: native.refusal }]
        : native.warnings.map((warning) => ({ kind: 'warning', text: warning }));
      const got = shown.messages.map(({ kind, line, text: message }) => ({
        kind, ...(kind === 'refusal' ? { line } : {}), text: message.replace(/\n+$/, ''),
      }));
      assert.ok(expected.length > 0, `${what}: tono-run printed nothing to show`);
      assert.deepEqual(got, expected, `${what}: #messages is not what tono-run prints`);
      assert.deepEqual(shown.marks.sort(), marks, `${what}: the gutter's marks`);
    }
  });
});

// UTF-16 with its mark, in either byte order, with the given line ends.
function utf16(text, order, lineEnd) {
  const units = Buffer.from(`\ufeff${text.replace(/\n/g, lineEnd)}`, 'utf16le');
  if (order === 'be') units.swap16();
  return units;
}

// Opens the file through the page's Open button.
async function openThroughInput(page, file) {
  const input = await page.$('#open-file');
  await input.uploadFile(file);
  await settle(page);
}

// Drops a file made in the page from `bytes` onto the picture, as a file
// dragged from the desktop arrives.
async function dropOnPage(page, name, bytes) {
  await page.evaluate((fileName, content) => {
    const carried = new DataTransfer();
    carried.items.add(new File([new Uint8Array(content)], fileName, { type: 'text/plain' }));
    const target = document.querySelector('#plot');
    for (const type of ['dragenter', 'dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: carried }));
    }
  }, name, [...bytes]);
  await settle(page);
}

test('an opened UTF-16 file and a dropped one load as their UTF-8 text', ONE_PAGE, async () => {
  // A comment beyond ASCII and a warning, so that a wrong decoding shows in
  // the text, the messages and the picture. Every form is named alike: the
  // file's name is the picture's title.
  const text = '# Ruhe am Abend, café – 静か\n1 0 200+10/40\n1 4000 ~200+6/40\n2 0 A3+5/30\n2 8000 ~-\n1 12000 ~200+6/400\n';
  const name = 'evening.txt';
  const folder = mkdtempSync(path.join(tmpdir(), 'studio-files-'));
  const write = (form, bytes) => {
    mkdirSync(path.join(folder, form));
    const file = path.join(folder, form, name);
    writeFileSync(file, bytes);
    return file;
  };
  const utf8File = write('utf-8', Buffer.from(text, 'utf8'));
  const utf16File = write('utf-16le', utf16(text, 'le', '\n'));
  const otherwise = async (page) => {
    await chooseExample(page, examples[0], exampleText(examples[0]));
    await settle(page);
  };
  try {
    await withStudio(async (page) => {
      await openThroughInput(page, utf8File);
      const plain = await snapshot(page);
      assert.equal(plain.text, text, 'the opened UTF-8 file shows otherwise in the text area');
      assert.ok(plain.messages.some((message) => message.kind === 'warning'), 'the fixture shows no warning');

      await otherwise(page);
      await openThroughInput(page, utf16File);
      assert.deepEqual(await snapshot(page), plain, 'the opened UTF-16LE file shows otherwise than its UTF-8 form');

      await otherwise(page);
      await dropOnPage(page, name, utf16(text, 'be', '\r\n'));
      assert.deepEqual(await snapshot(page), plain, 'the dropped UTF-16BE file (CR LF) shows otherwise than its UTF-8 form');
    });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

// The time axis of a session's picture and the picture's width, as the
// page's engine lays it out, here in node.
async function pictureAxis(text) {
  const engine = await import(pathToFileURL(path.join(root, 'web/page/engine.js')).href);
  const studio = await engine.newStudio(new WebAssembly.Module(readFileSync(path.join(options.page, 'studio.wasm'))));
  try {
    studio.load(text);
    const { axis, width } = studio.picture('');
    return { ...axis, width };
  } finally {
    studio.free();
  }
}

test('clicking the picture plays from that moment', ONE_PAGE, async () => {
  const name = examples.includes('relax-descent.txt') ? 'relax-descent.txt' : examples[0];
  const text = exampleText(name);
  const wav = expectedWav(name);
  await withStudio(async (page) => {
    await chooseExample(page, name, text);
    await settle(page);
    // The picture's time axis, from the page's own module and engine.
    const axis = await pictureAxis(text);
    const box = await (await page.$('#plot')).boundingBox();
    const scale = box.width / axis.width;
    for (const fraction of [0.4, 0.83]) {
      const x = axis.left + fraction * (axis.right - axis.left);
      await page.mouse.click(box.x + x * scale, box.y + box.height / 2);
      await page.waitForFunction(() => document.querySelector('#plot').dataset.fromFrame !== undefined);
      const from = Number(await page.$eval('#plot', (canvas) => canvas.dataset.fromFrame));
      const meant = Math.round((axis.start + fraction * (axis.end - axis.start)) * RATE);
      const perPixel = ((axis.end - axis.start) * RATE) / ((axis.right - axis.left) * scale);
      assert.ok(Math.abs(from - meant) <= perPixel,
        `a click at ${Math.round(fraction * 100)} % of the axis plays from frame ${from}, not about ${meant}`);
      const frames = 2 * RATE;
      const played = await hookFrames(page, 'lastPlayFrames', frames);
      const differs = framesDiffer(played, wavFrames(wav, from, frames), from);
      assert.equal(differs, null, `${name}: playing from the clicked frame ${from} is not the file from there: ${differs}`);
      await page.click('#stop');
      await page.$eval('#plot', (canvas) => { delete canvas.dataset.fromFrame; });
    }
  });
});
