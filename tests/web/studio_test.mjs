// The studio page in headless chromium, held to this machine's tono-run:
// what the page saves and plays are the player's bytes, what it says is the
// player's text.
//
//   node --test-reporter=spec tests/web/studio_test.mjs --page build/web-hooked --shipped build/web \
//     --expected build/wasm/expected --player build/release/player/tono-run \
//     --modules build/web-test/node_modules
//
// --page is the page built with the test's hooks (window.studioTest),
// --shipped the users' page, which must have none.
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
import { startHangingServer } from './hanging_server.mjs';
import { launchChromium } from './headless_chromium.mjs';
import { captureDownload } from './download_capture.mjs';
import { runNative } from './native_player.mjs';
import { chooseExample, hookFrames, offlineOutputFrames, openStudio, setSessionText, settle, snapshot, studioReady, withStudioPage } from './studio_page.mjs';
import { WAV_HEADER_BYTES, framesDiffer, wavFrameCount, wavFrames } from './wav_frames.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { values: options } = parseArgs({
  options: {
    page: { type: 'string', default: path.join(root, 'build/web-hooked') },
    shipped: { type: 'string', default: path.join(root, 'build/web') },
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
const withStudio = (body) => withStudioPage(chromium.browser, server.url, body);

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
    const { axis, width, ops } = studio.picture('');
    // The top of the picture's panels, where the rows of event points start.
    const top = Math.min(...ops.filter((op) => op.op === 'rect').map((op) => op.y));
    return { ...axis, width, top };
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

// A session of `lines` events whose values no compression shortens much.
function scatteredSession(lines) {
  let seed = 12345;
  const next = (most) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % most; };
  const out = [];
  for (let i = 0; i < lines; i++) out.push(`${1 + next(8)} ${i * 37 + next(30)} ~${100 + next(400)}+${1 + next(20)}.${next(100)}/${1 + next(9)}`);
  return out.join('\n') + '\n';
}

const editedText = '# my evening, by hand\n1 0 200+10/40\n1 3000 ~200+6/40\n1 9000 ~-\n';
const shownName = (page) => page.$eval('#session-name', (name) => name.textContent);

test('the work is kept: through a reload, in a copied address, and behind a question and undo', ONE_PAGE, async () => {
  await withStudio(async (page) => {
    await setSessionText(page, editedText);
    await settle(page);

    // Reloaded, the page opens with the edited text, still marked edited.
    await page.reload({ waitUntil: 'load' });
    await studioReady(page);
    assert.equal((await snapshot(page)).text, editedText, 'the edit did not survive a reload');
    assert.match(await shownName(page), / \(edited\)$/, 'the reloaded text is not shown as edited');

    // The address opened in a fresh profile, with nothing kept, gives the same text.
    const address = page.url();
    assert.match(address, /#n=[^&]+&s=/, 'the address carries no session');
    const fresh = await chromium.browser.createBrowserContext();
    try {
      const other = await openStudio(fresh, address);
      assert.equal((await snapshot(other)).text, editedText, 'the copied address opened another text');
      assert.deepEqual(other.problems, []);
    } finally {
      await fresh.close();
    }

    // Choosing an example over edited text asks; no keeps the text and the
    // example list as it was, yes replaces it, and undo brings the edit back.
    page.answer = false;
    await page.select('#examples', 'wind-down.txt');
    await settle(page);
    assert.equal(page.dialogs.length, 1, 'no question before replacing the edited text');
    assert.match(page.dialogs[0], /^confirm: Replace the edited session with the example wind-down\.txt\?/);
    assert.equal((await snapshot(page)).text, editedText, 'declining replaced the text all the same');
    page.answer = true;
    await chooseExample(page, 'wind-down.txt', exampleText('wind-down.txt'));
    await settle(page);
    await page.focus('#session');
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    await settle(page);
    assert.equal((await snapshot(page)).text, editedText, 'undo did not bring back the text the example replaced');
  });
});

test('a session too long for an address says so and offers Save text', ONE_PAGE, async () => {
  await withStudio(async (page) => {
    await setSessionText(page, scatteredSession(12000));
    await settle(page);
    await page.click('#share');
    await page.waitForFunction(() => document.querySelector('#share-note').textContent !== '');
    const note = await page.$eval('#share-note', (element) => element.textContent);
    assert.match(note, /too long for an address.*Save text/);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'save-text', 'Save text is not offered');
    assert.ok(!page.url().includes('#'), 'the address still carries an older session');
  });
});

// The text that is read, saved and kept is a copy that follows the editor's
// changes in a Worker: each kind of change must leave the copy as the editor
// shows the text, CRLF line ends and changes in several places at once too.
test('each kind of edit reaches what is read, saved, downloaded and kept', ONE_PAGE, async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'studio-edits-'));
  const file = path.join(folder, 'evening.txt');
  writeFileSync(file, '# kept in the Worker\r\n1 0 200+10/40\r\n1 3000 ~200+6/40\r\n1 9000 ~-\r\n');
  const keys = (page, ...presses) => presses.reduce((done, press) => done.then(async () => {
    const [modifier, key] = press.includes('+') ? press.split('+') : [null, press];
    if (modifier) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    if (modifier) await page.keyboard.up(modifier);
  }), page.focus('#session'));
  const edits = [
    ['a line typed at the end', async (page) => { await keys(page, 'Control+End'); await page.keyboard.type('2 12000 ~pink/10'); }],
    // Tab over two lines indents both in one change.
    ['two lines indented at once', (page) => keys(page, 'Control+Home', 'ArrowDown', 'Shift+ArrowDown', 'Shift+ArrowRight', 'Tab')],
    ['a line deleted in the middle', (page) => keys(page, 'Control+Home', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Shift+ArrowDown', 'Backspace')],
    ['undo', (page) => keys(page, 'Control+z')],
    ['a paste over everything, with CRLF line ends', (page) => setSessionText(page, '# pasted\r\n1 0 300+8/20\r\n1 5000 ~-\r\n')],
  ];
  const savedText = async (page) => {
    const saved = await captureDownload(chromium.browser, () => page.click('#save-text'), 30);
    try { return readFileSync(saved.file, 'utf8'); } finally { saved.remove(); }
  };
  try {
    await withStudio(async (page) => {
      await openThroughInput(page, file);
      let previous = null;
      for (const [what, edit] of edits) {
        await edit(page);
        await settle(page);
        const { text } = await snapshot(page);
        assert.notEqual(text, previous, `${what}: the text did not change`);
        previous = text;
        assert.equal(await savedText(page), text, `${what}: Save text saved another text`);
        const native = runNative(options.player, text, { quiet: true });
        assert.equal(native.status, 0, `${what}: tono-run refuses the fixture: ${native.stderr}`);
        assert.equal(await page.$eval('#length', (length) => length.textContent),
          clockOf(wavFrameCount(native.wav)), `${what}: the length shown is not that of the text`);
      }

      // Download at once after typing, before the pause that reads the
      // text: the file is the text as typed.
      await keys(page, 'Control+End');
      await page.keyboard.type('2 7000 ~white/5');
      const download = await captureDownload(chromium.browser, () => page.click('#download'), 60);
      const { text } = await snapshot(page);
      assert.match(text, /white\/5$/, 'the typing did not reach the text');
      try {
        const native = runNative(options.player, text, { quiet: true });
        assert.equal(framesDiffer(readFileSync(download.file), native.wav), null, 'out.wav is not the text as typed');
      } finally {
        download.remove();
      }

      await settle(page, 1500);
      await page.reload({ waitUntil: 'load' });
      await studioReady(page);
      assert.equal((await snapshot(page)).text, text, 'the text kept is not the text as edited');
    });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

const activeId = (page) => page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);
const noteOf = (page) => page.$eval('#download-note', (note) => note.textContent);

// Each fault once found in the page, with what it does now.
const faults = [
  {
    fault: 'a download, then an edit, saved the old session without a word',
    async run(page) {
      // Four hours, which take seconds to render.
      await setSessionText(page, '1 0 200+10/40\n1 14400000 ~-\n');
      await settle(page);
      await page.click('#download');
      await page.waitForSelector('#cancel-download:not([hidden])');
      await setSessionText(page, editedText);
      await settle(page);
      const saved = await page.evaluate(() => window.studioTest.downloadBytes());
      assert.equal(saved, null, 'the old session was saved all the same');
      assert.match(await noteOf(page), /^Cancelled: the text changed while out\.wav was rendering\./);
    },
  },
  {
    fault: 'the keyboard fell to the page after Stop, a finished download and a cancelled one',
    async run(page) {
      await setSessionText(page, editedText);
      await settle(page);
      await page.click('#play');
      await page.waitForSelector('#stop:not([disabled])');
      await page.focus('#stop');
      await page.keyboard.press('Enter');
      await page.waitForSelector('#stop[disabled]');
      assert.equal(await activeId(page), 'play', 'after Stop');
      const download = await captureDownload(chromium.browser, () => page.click('#download'), 60);
      await page.waitForFunction(() => document.querySelector('#cancel-download').hidden);
      assert.equal(await activeId(page), 'download', 'after a finished download');
      // Megabytes of a million bytes each, as the file's size is shown.
      const megabytes = (readFileSync(download.file).length / 1e6).toFixed(1);
      assert.match(await noteOf(page), new RegExp(`^Saved out\\.wav \\(${megabytes.replace('.', '\\.')} MB, rendered in`));
      download.remove();
      await chooseExample(page, 'focus-blocks.txt', exampleText('focus-blocks.txt'));
      await settle(page);
      await page.click('#download');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.querySelector('#cancel-download').hidden);
      assert.equal(await activeId(page), 'download', 'after Cancel');
    },
  },
  {
    fault: 'Position, Length and Peak had no names, and the buttons read " Play"',
    async run(page) {
      for (const [name, id] of [['Position', 'position'], ['Length', 'length'], ['Peak', 'peak'], ['Play', 'play'], ['Stop', 'stop']]) {
        const found = await page.$(`::-p-aria(${name})`);
        assert.ok(found, `nothing is named ${JSON.stringify(name)}`);
        assert.equal(await found.evaluate((element) => element.id), id, `what is named ${name}`);
      }
    },
  },
  {
    fault: "the picture's focus outline was clipped by its frame",
    async run(page) {
      await page.focus('#plot');
      const { offset, width } = await page.$eval('#plot', (canvas) => {
        const style = getComputedStyle(canvas);
        return { offset: parseFloat(style.outlineOffset), width: parseFloat(style.outlineWidth) };
      });
      assert.ok(width > 0 && offset + width <= 0, `an outline of ${width} px at ${offset} px lies outside the frame`);
    },
  },
  {
    fault: "the picture's text was 3 to 9 px as shown",
    viewport: { width: 390, height: 844 },
    async run(page) {
      const least = await page.evaluate(() => window.studioProbe.leastTextShown());
      assert.ok(least >= 10.5, `the picture's smallest text shows at ${least.toFixed(1)} CSS px`);
    },
  },
  {
    fault: 'at 1366 x 768 "Larger picture" pushed the time axis off screen',
    viewport: { width: 1366, height: 768 },
    async run(page) {
      await page.click('#wide-picture');
      const bottom = await page.$eval('.plot-frame', (frame) => frame.getBoundingClientRect().bottom);
      assert.ok(bottom <= 768, `the picture ends at ${bottom} px`);
    },
  },
  {
    fault: "a pasted session kept the old file's name",
    async run(page) {
      await chooseExample(page, 'wind-down.txt', exampleText('wind-down.txt'));
      await setSessionText(page, editedText);
      assert.equal(await shownName(page), 'session.txt (edited)');
      assert.equal(await page.$eval('#examples', (select) => select.value), '');
    },
  },
];

test('the faults found in the page, each as it is now', ONE_PAGE, async () => {
  for (const { fault, viewport, run } of faults) {
    await withStudio(async (page) => {
      if (viewport) {
        await page.setViewport(viewport);
        await settle(page);
      }
      try {
        await run(page);
      } catch (error) {
        error.message = `${fault}: ${error.message}`;
        throw error;
      }
    });
  }
});

test("the users' page has no test hooks, and keeps every file of its own for working offline", ONE_PAGE, async () => {
  const shipped = await startStaticServer(options.shipped);
  try {
    const page = await chromium.browser.newPage();
    try {
      await page.goto(shipped.url, { waitUntil: 'load' });
      await page.waitForFunction(() => /\d/.test(document.querySelector('#length').textContent), { timeout: 20000 });
      assert.equal(await page.evaluate(() => typeof window.studioTest), 'undefined', 'window.studioTest is in the page');
    } finally {
      await page.close();
    }
  } finally {
    await shipped.stop();
  }
  const files = (folder, prefix = '') => readdirSync(path.join(folder, prefix), { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? files(folder, `${prefix}${entry.name}/`) : [`${prefix}${entry.name}`]);
  // The codec module is fetched, and then kept, only when a compressed
  // format is first chosen; the first visit loads no encoder.
  const fetchedWhenUsed = ['codecs.js', 'codecs.wasm'];
  const all = files(options.shipped);
  for (const name of fetchedWhenUsed) assert.ok(all.includes(name), `${name} is in the page`);
  const own = all.filter((name) => name !== 'sw.js' && !fetchedWhenUsed.includes(name)).sort();
  const listed = JSON.parse(/^const FILES = (.*);$/m.exec(readFileSync(path.join(options.shipped, 'sw.js'), 'utf8'))[1]);
  assert.deepEqual(listed.filter((name) => name !== './').sort(), own, "the service worker's list is not the page's files");
  for (const name of own.filter((file) => file.endsWith('.js')))
    assert.ok(!readFileSync(path.join(options.shipped, name), 'utf8').includes('studioTest'), `${name} holds the test hooks`);
});

test('playback follows edits: a clean text plays on from the same moment, a refused one stops', ONE_PAGE, async () => {
  const playing = '1 0 200+10/40\n1 20000 ~200+4/40\n';
  const cases = [
    { what: 'a clean edit', text: '# now two channels\n1 0 300+6/30\n1 20000 ~300+3/30\n2 0 150+8/20\n', refused: null },
    { what: 'a refused line', text: '1 0 200+10/40\n1 500\n', refused: 2 },
  ];
  await withStudio(async (page) => {
    for (const { what, text, refused } of cases) {
      await setSessionText(page, playing);
      await settle(page);
      await page.click('#play');
      await page.waitForFunction(() => document.querySelector('#position').textContent > '0:00:01.000', { timeout: 20000 });
      const before = await page.$eval('#position', (position) => position.dataset.playFrom);
      await setSessionText(page, text);
      if (refused !== null) {
        await page.waitForSelector('#stop[disabled]', { timeout: 20000 });
        assert.equal(await page.$eval('#play-note', (note) => note.textContent), `Playback stopped: line ${refused} is refused.`, what);
        continue;
      }
      await page.waitForFunction((old) => document.querySelector('#position').dataset.playFrom !== old,
        { timeout: 20000 }, before);
      const from = Number(await page.$eval('#position', (position) => position.dataset.playFrom));
      assert.ok(from > RATE, `${what}: played on from frame ${from}, not from where it was`);
      const wav = runNative(options.player, text).wav;
      const played = await hookFrames(page, 'lastPlayFrames', RATE);
      const differs = framesDiffer(played, wavFrames(wav, from, RATE), from);
      assert.equal(differs, null, `${what}: what plays after the edit is not the new text's file from frame ${from}: ${differs}`);
      await page.click('#stop');
    }
  });
});

// The player's clock text of frames, "h:mm:ss.mmm".
function clockOf(frames) {
  const ms = Math.round(frames * 1000 / RATE), s = Math.floor(ms / 1000);
  const two = (n) => String(n).padStart(2, '0');
  return `${Math.floor(s / 3600)}:${two(Math.floor(s / 60) % 60)}:${two(s % 60)}.${String(ms % 1000).padStart(3, '0')}`;
}

test('a session from "New session" reads cleanly and plays what its answers say', ONE_PAGE, async () => {
  const cases = [
    { purpose: 'sleep', answers: {}, beats: [8, 2], bed: 'brown', minutes: 45 },
    { purpose: 'meditation', answers: { minutes: 10, carrier: 150, motion: 'steps', bed: 'none' }, beats: [10, 6], bed: null, minutes: 10 },
    { purpose: 'focus', answers: { carrier: 240, motion: 'hold', bed: 'white', fadeIn: 0, fadeOut: 5 }, beats: [10, 10], bed: 'white', minutes: 25 },
  ];
  await withStudio(async (page) => {
    for (const { purpose, answers, beats, bed, minutes } of cases) {
      const what = `${purpose} ${JSON.stringify(answers)}`;
      await page.click('#new-session');
      await page.select('#new-purpose', purpose);
      for (const [name, value] of Object.entries(answers)) {
        const selector = `#new-form [name="${name}"]`;
        if (typeof value === 'string') {
          await page.select(selector, value);
        } else {
          await page.focus(selector);
          await page.keyboard.down('Control');
          await page.keyboard.press('a');
          await page.keyboard.up('Control');
          await page.keyboard.type(String(value));
        }
      }
      await page.click('#new-write');
      await settle(page);
      assert.equal(await shownName(page), `${purpose}.txt`, what);
      assert.equal(await page.$eval('#message-summary', (summary) => summary.textContent),
        'No messages: the session reads cleanly.', `${what}: the page's messages`);
      const saved = await captureDownload(chromium.browser, () => page.click('#save-text'), 30);
      const text = readFileSync(saved.file, 'utf8');
      saved.remove();
      const native = runNative(options.player, text, { quiet: true });
      assert.equal(native.status, 0, `${what}: tono-run refuses it: ${native.stderr}`);
      assert.ok(!/Warning/.test(native.stderr), `${what}: tono-run warns: ${native.stderr}`);
      const events = text.split('\n').filter((line) => /^\d/.test(line)).map((line) => line.split(/\s+/));
      const beatsOf = (channel) => events.filter(([c, , spec]) => c === channel && spec.includes('+'))
        .map(([, , spec]) => Number(/\+([\d.]+)\//.exec(spec)[1]));
      const carrier = String(answers.carrier ?? 200);
      assert.ok(events.filter(([c]) => c === '1').every(([, , spec]) => spec === '~-' || spec.replace('~', '').startsWith(`${carrier}+`)),
        `${what}: channel 1's carrier is not ${carrier} Hz`);
      assert.deepEqual([beatsOf('1')[0], beatsOf('1').at(-1)], beats, `${what}: the beat at the start and the end`);
      const beds = events.filter(([c]) => c === '2').map(([, , spec]) => spec.replace('~', '').split('/')[0]);
      assert.deepEqual([...new Set(beds.filter((spec) => spec !== '-'))], bed ? [bed] : [], `${what}: the bed`);
      assert.equal(await page.$eval('#length', (length) => length.textContent), clockOf(minutes * 60000 * 44 + 8800),
        `${what}: the length`);
    }
  });
});

test('editing a point in the picture changes exactly its line, and undo takes it back', ONE_PAGE, async () => {
  const fixture = '# two voices\n1 0 200+10/40\n1 3000 ~200+6/40\n# the second voice\n2 1000 150+4/30\n2 9000 ~-\n1 9000 ~-\n';
  const withLine = (number, text) => fixture.split('\n').map((line, at) => (at === number - 1 ? text : line))
    .filter((line) => line !== null).join('\n');
  const cases = [
    { how: '] then Alt+→ twice', keys: [[']'], ['Alt', 'ArrowRight'], ['Alt', 'ArrowRight']], want: withLine(2, '1 200 200+10/40') },
    { how: '[ then Alt+Shift+←', keys: [['['], ['Alt', 'Shift', 'ArrowLeft']], want: withLine(7, '1 8000 ~-') },
    { how: '] ] ] then Delete', keys: [[']'], [']'], [']'], ['Delete']], want: fixture.replace('1 3000 ~200+6/40\n', '') },
    { how: 'dragging the point of line 5 to about 2 s', drag: { line: 5, toMs: 2000 } },
  ];
  const axis = await pictureAxis(fixture);
  await withStudio(async (page) => {
    for (const { how, keys, want, drag } of cases) {
      await setSessionText(page, fixture);
      await settle(page);
      await page.focus('#plot');
      if (keys) {
        for (const chord of keys) {
          for (const key of chord.slice(0, -1)) await page.keyboard.down(key);
          await page.keyboard.press(chord.at(-1));
          for (const key of chord.slice(0, -1).reverse()) await page.keyboard.up(key);
        }
        await settle(page);
        assert.equal((await snapshot(page)).text, want, how);
      } else {
        // The point sits in channel 2's row, the second from the top of the picture's panels.
        const box = await (await page.$('#plot')).boundingBox();
        const scale = box.width / axis.width;
        const xOf = (ms) => box.x + (axis.left + (ms / 1000 - axis.start) / (axis.end - axis.start) * (axis.right - axis.left)) * scale;
        const y = box.y + (axis.top + 12 + 9) * scale;
        await page.mouse.move(xOf(1000), y);
        await page.mouse.down();
        await page.mouse.move(xOf(drag.toMs), y, { steps: 5 });
        await page.mouse.up();
        await settle(page);
        const lines = (await snapshot(page)).text.split('\n');
        const moved = /^2 (\d+) 150\+4\/30$/.exec(lines[drag.line - 1]);
        assert.ok(moved, `${how}: line ${drag.line} reads ${JSON.stringify(lines[drag.line - 1])}`);
        const msPerPixel = (axis.end - axis.start) * 1000 / ((axis.right - axis.left) * scale);
        assert.ok(Math.abs(Number(moved[1]) - drag.toMs) <= msPerPixel + 10, `${how}: moved to ${moved[1]} ms`);
        assert.deepEqual(lines.filter((_, at) => at !== drag.line - 1), fixture.split('\n').filter((_, at) => at !== drag.line - 1),
          `${how}: other lines changed`);
        assert.equal(await page.$eval('#plot', (canvas) => canvas.dataset.fromFrame), undefined, `${how}: the drag played`);
      }
      // Each move or deletion is one step of the text's undo.
      const steps = keys ? keys.filter((chord) => chord.at(-1) !== '[' && chord.at(-1) !== ']').length : 1;
      await page.focus('#session');
      await page.keyboard.down('Control');
      for (let step = 0; step < steps; step++) await page.keyboard.press('z');
      await page.keyboard.up('Control');
      await settle(page);
      assert.equal((await snapshot(page)).text, fixture, `${how}: undo`);
    }
  });
});

test('a network that takes requests and never answers: the page comes from the offline cache', ONE_PAGE, async () => {
  const hanging = await startHangingServer(path.resolve(options.shipped));
  const profile = await chromium.browser.createBrowserContext();
  try {
    const page = await profile.newPage();
    await page.goto(hanging.url, { waitUntil: 'load' });
    await page.waitForFunction(() => /\d/.test(document.querySelector('#length').textContent), { timeout: 20000 });
    // The service worker has kept the page's files and runs this page.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    hanging.goSilent();
    const began = performance.now();
    await page.reload({ waitUntil: 'load', timeout: 60000 });
    await page.waitForFunction(() => /\d/.test(document.querySelector('#length').textContent), { timeout: 60000 });
    const seconds = (performance.now() - began) / 1000;
    assert.ok(seconds < 30, `the page took ${seconds.toFixed(1)} s from the cache`);
  } finally {
    await profile.close();
    await hanging.stop();
  }
});

test("the picked event's form changes exactly its line, for each kind and each value", ONE_PAGE, async () => {
  const fixture = '# a fixture\n1 0 200+10/40  # the first voice\n1 3000 ~200+6/40\n2 1000 pink/20\n2 5000 ~300@4/30\n';
  const lines = fixture.split('\n');
  const withLine = (number, text) => lines.map((line, at) => (at === number - 1 ? text : line)).join('\n');
  // picks: how many times ] is pressed (the points in time order: lines 2, 4, 3, 5).
  const cases = [
    { what: 'the beat', picks: 1, field: '#point-beat', value: '7.5', want: withLine(2, '1 0 200+7.5/40  # the first voice') },
    { what: 'the carrier, as a note', picks: 1, field: '#point-carrier', value: 'A3', want: withLine(2, '1 0 A3+10/40  # the first voice') },
    { what: 'the amplitude', picks: 1, field: '#point-amplitude', value: '25', want: withLine(2, '1 0 200+10/25  # the first voice') },
    { what: 'the time', picks: 1, field: '#point-time', value: '250', want: withLine(2, '1 250 200+10/40  # the first voice') },
    { what: 'a tone made pink noise', picks: 1, select: 'pink', want: withLine(2, '1 0 pink/40  # the first voice') },
    { what: 'a tone made silence', picks: 1, select: 'silence', want: withLine(2, '1 0 -  # the first voice') },
    { what: 'a tone made to slide', picks: 1, slide: true, want: withLine(2, '1 0 ~200+10/40  # the first voice') },
    { what: 'the pulse rate', picks: 4, field: '#point-rate', value: '6', want: withLine(5, '2 5000 ~300@6/30') },
    { what: 'a noise colour', picks: 2, select: 'brown', want: withLine(4, '2 1000 brown/20') },
    { what: 'a slide no longer', picks: 3, slide: false, want: withLine(3, '1 3000 200+6/40') },
    { what: 'an event added', picks: 0, add: true, want: `${fixture}1 0 200+10/40\n` },
  ];
  await withStudio(async (page) => {
    for (const { what, picks, field, value, select, slide, add, want } of cases) {
      await setSessionText(page, fixture);
      await settle(page);
      await page.focus('#plot');
      for (let pick = 0; pick < picks; pick++) await page.keyboard.press(']');
      if (add) {
        await page.click('#add-event');
      } else if (select) {
        await page.select('#point-kind', select);
      } else if (slide !== undefined) {
        const checked = await page.$eval('#point-slide', (box) => box.checked);
        assert.equal(checked, !slide, `${what}: the form's slide before`);
        await page.click('#point-slide');
      } else {
        await page.focus(field);
        await page.keyboard.down('Control');
        await page.keyboard.press('a');
        await page.keyboard.up('Control');
        await page.keyboard.type(value);
        await page.keyboard.press('Tab');
      }
      await settle(page);
      assert.equal((await snapshot(page)).text, want, what);
    }
  });
});
