// Moving an event's values in the studio's picture, in headless chromium:
// for each kind and each value it has, dragging its point on its panel (with
// the mouse or a finger) and moving it with the keys changes exactly its
// line to the value as a person writes it, the rest of the text byte for
// byte as it was; undo takes it back; and a value dragged past what the
// engine plays is held there.
//
//   node --test-reporter=spec tests/web/picture_values_test.mjs --page build/web-hooked \
//     --modules build/web-test/node_modules
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { startStaticServer } from './static_server.mjs';
import { launchChromium } from './headless_chromium.mjs';
import { setSessionText, settle, snapshot, withStudioPage } from './studio_page.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { values: options } = parseArgs({
  options: {
    page: { type: 'string', default: path.join(root, 'build/web-hooked') },
    modules: { type: 'string', default: path.join(root, 'build/web-test/node_modules') },
  },
});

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

// A tone with a comment, a slide, a pulse and a noise bed.
const fixture = [
  '# values in the picture',
  '1 0 200+10/40  # the first voice',
  '1 4000 ~200+6/40',
  '2 1000 300@4/20',
  '3 0 pink/20',
  '1 9000 ~-',
  '2 9000 ~-',
  '',
].join('\n');
const withLine = (number, text) => fixture.split('\n').map((line, at) => (at === number - 1 ? text : line)).join('\n');
// Each event line: its time and its values, as the fixture writes them;
// picks: how many presses of ] pick it (the points in time order: lines 2, 5, 4, 3).
const events = {
  2: { ms: 0, picks: 1, beat: 10, carrier: 200, amplitude: 40 },
  3: { ms: 4000, picks: 4, beat: 6, carrier: 200, amplitude: 40 },
  4: { ms: 1000, picks: 3, rate: 4, carrier: 300, amplitude: 20 },
  5: { ms: 0, picks: 2, amplitude: 20 },
};
const panelOf = { beat: 'beat', rate: 'beat', carrier: 'carrier', amplitude: 'amplitude' };
const names = { beat: 'beat', rate: 'pulse rate', carrier: 'carrier', amplitude: 'amplitude' };

// The fixture's picture as the page's engine lays it out, here in node: the
// time axis and each panel's scale.
async function fixturePicture() {
  const engine = await import(pathToFileURL(path.join(root, 'web/page/engine.js')).href);
  const studio = await engine.newStudio(new WebAssembly.Module(readFileSync(path.join(options.page, 'studio.wasm'))));
  try {
    studio.load(fixture);
    return studio.picture('');
  } finally {
    studio.free();
  }
}

// Presses a chord such as ['Alt', 'Shift', 'ArrowUp'].
async function chord(page, keys) {
  for (const key of keys.slice(0, -1)) await page.keyboard.down(key);
  await page.keyboard.press(keys.at(-1));
  for (const key of keys.slice(0, -1).reverse()) await page.keyboard.up(key);
}

// The texts drawn on the picture's overlay since the last call: the label
// of a value being dragged is one.
function recordOverlayTexts() {
  window.overlayTexts = [];
  const fillText = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
    if (this.canvas.id === 'plot-cursor') window.overlayTexts.push(String(text));
    return fillText.call(this, text, ...rest);
  };
}
const overlayTexts = (page) => page.evaluate(() => window.overlayTexts.splice(0));

// how: 'mouse' or 'finger' drags the value's point to `to` (in the fixture
// picture's scale; far past the panel for a value held at its range);
// 'keys' picks the line with ], chooses the value with V and presses `keys`.
const cases = [
  { kind: 'tone', line: 2, value: 'beat', how: 'mouse', to: 8, label: 'beat 8 Hz', want: '1 0 200+8/40  # the first voice' },
  { kind: 'tone', line: 2, value: 'beat', how: 'keys', keys: ['Alt', 'ArrowUp'], want: '1 0 200+10.1/40  # the first voice' },
  { kind: 'tone', line: 2, value: 'carrier', how: 'mouse', to: 250, label: 'carrier 250 Hz', want: '1 0 250+10/40  # the first voice' },
  { kind: 'tone', line: 2, value: 'carrier', how: 'keys', keys: ['Alt', 'Shift', 'ArrowDown'], want: '1 0 190+10/40  # the first voice' },
  { kind: 'tone', line: 2, value: 'amplitude', how: 'mouse', to: 30, label: 'amplitude 30 %', want: '1 0 200+10/30  # the first voice' },
  { kind: 'tone', line: 2, value: 'amplitude', how: 'keys', keys: ['Alt', 'ArrowUp'], want: '1 0 200+10/41  # the first voice' },
  { kind: 'slide', line: 3, value: 'beat', how: 'mouse', to: 5, label: 'beat 5 Hz', want: '1 4000 ~200+5/40' },
  { kind: 'slide', line: 3, value: 'beat', how: 'keys', keys: ['Alt', 'Shift', 'ArrowUp'], want: '1 4000 ~200+7/40' },
  { kind: 'slide', line: 3, value: 'carrier', how: 'mouse', to: 230, label: 'carrier 230 Hz', want: '1 4000 ~230+6/40' },
  { kind: 'slide', line: 3, value: 'carrier', how: 'keys', keys: ['Alt', 'ArrowDown'], want: '1 4000 ~199+6/40' },
  { kind: 'slide', line: 3, value: 'amplitude', how: 'finger', to: 25, label: 'amplitude 25 %', want: '1 4000 ~200+6/25' },
  { kind: 'slide', line: 3, value: 'amplitude', how: 'keys', keys: ['Alt', 'Shift', 'ArrowDown'], want: '1 4000 ~200+6/30' },
  { kind: 'pulse', line: 4, value: 'rate', how: 'mouse', to: 6, label: 'pulse rate 6 Hz', want: '2 1000 300@6/20' },
  { kind: 'pulse', line: 4, value: 'rate', how: 'keys', keys: ['Alt', 'ArrowUp'], want: '2 1000 300@4.1/20' },
  { kind: 'pulse', line: 4, value: 'carrier', how: 'finger', to: 280, label: 'carrier 280 Hz', want: '2 1000 280@4/20' },
  { kind: 'pulse', line: 4, value: 'carrier', how: 'keys', keys: ['Alt', 'Shift', 'ArrowUp'], want: '2 1000 310@4/20' },
  { kind: 'pulse', line: 4, value: 'amplitude', how: 'mouse', to: 10, label: 'amplitude 10 %', want: '2 1000 300@4/10' },
  { kind: 'pulse', line: 4, value: 'amplitude', how: 'keys', keys: ['Alt', 'ArrowDown'], want: '2 1000 300@4/19' },
  { kind: 'noise', line: 5, value: 'amplitude', how: 'mouse', to: 35, label: 'amplitude 35 %', want: '3 0 pink/35' },
  { kind: 'noise', line: 5, value: 'amplitude', how: 'keys', keys: ['Alt', 'Shift', 'ArrowUp'], want: '3 0 pink/30' },
  // Past what the engine plays: held at full scale, at silence, at no beat.
  { kind: 'tone', line: 2, value: 'amplitude', how: 'mouse', to: 400, label: 'amplitude 100 %', held: true, want: '1 0 200+10/100  # the first voice' },
  { kind: 'noise', line: 5, value: 'amplitude', how: 'mouse', to: -300, label: 'amplitude 0 %', held: true, want: '3 0 pink/0' },
  { kind: 'tone', line: 2, value: 'beat', how: 'mouse', to: -40, label: 'beat 0 Hz', held: true, want: '1 0 200/40  # the first voice' },
];

test('moving a value in the picture changes exactly its line, for each kind and each value, and undo takes it back',
  { timeout: 5 * 60000 }, async () => {
    const picture = await fixturePicture();
    await withStudioPage(chromium.browser, server.url, async (page) => {
      await page.evaluate(recordOverlayTexts);
      await setSessionText(page, fixture);
      await settle(page, 500);
      const box = await (await page.$('#plot')).boundingBox();
      const scale = box.width / picture.width;
      const { axis } = picture;
      const xOf = (ms) => box.x + (axis.left + (ms / 1000 - axis.start) / (axis.end - axis.start) * (axis.right - axis.left)) * scale;
      const yOf = (value, at) => {
        const panel = picture.panels.find((p) => p.quantity === panelOf[value]);
        return box.y + (panel.yLo + (at - panel.lo) / (panel.hi - panel.lo) * (panel.yHi - panel.yLo)) * scale;
      };
      for (const { kind, line, value, how, to, keys, label, held, want } of cases) {
        const what = `${kind} ${names[value]} on line ${line}, ${how === 'keys' ? keys.join('+') : `${how} to ${to}`}`;
        const event = events[line];
        const expected = withLine(line, want);
        if (how === 'keys') {
          await page.focus('#plot');
          await page.keyboard.press('Escape');
          for (let pick = 0; pick < event.picks; pick++) await page.keyboard.press(']');
          // V goes round the event's values; the note says which the keys now move.
          for (let tries = 0; tries < 3; tries++) {
            const note = await page.$eval('#edit-note', (note) => note.textContent);
            if (note.includes(`move its ${names[value]},`) || note.includes(`now move the ${names[value]}:`)) break;
            await page.keyboard.press('v');
          }
          await chord(page, keys);
        } else {
          const x = xOf(event.ms), from = yOf(value, event[value]), end = yOf(value, to);
          await overlayTexts(page);
          if (how === 'mouse') {
            await page.mouse.move(x, from);
            await page.mouse.down();
            await page.mouse.move(x, end, { steps: 6 });
          } else {
            await page.touchscreen.touchStart(x, from);
            for (let step = 1; step <= 6; step++) await page.touchscreen.touchMove(x, from + (end - from) * step / 6);
          }
          // While dragging, the value shows beside its point.
          const drawn = await overlayTexts(page);
          assert.equal(drawn.at(-1), label, `${what}: the label while dragging`);
          if (how === 'mouse') await page.mouse.up();
          else await page.touchscreen.touchEnd();
        }
        await page.waitForFunction((text) => window.studioProbe.editorText() === text, { timeout: 10000 }, expected)
          .catch(async () => assert.equal((await snapshot(page)).text, expected, what));
        // What changed is said for those who cannot see it.
        const note = await page.$eval('#edit-note', (note) => note.textContent);
        assert.match(note, new RegExp(`^Line ${line}: channel \\d's ${names[value]} now `), `${what}: the note`);
        assert.equal(note.includes('as far as the engine plays it'), Boolean(held), `${what}: the note says ${note}`);
        assert.equal(await page.$eval('#plot', (canvas) => canvas.dataset.fromFrame), undefined, `${what}: the move played`);
        // One step of the text's undo takes it back.
        await page.focus('#session');
        await chord(page, ['Control', 'z']);
        await page.waitForFunction((text) => window.studioProbe.editorText() === text, { timeout: 10000 }, fixture)
          .catch(async () => assert.equal((await snapshot(page)).text, fixture, `${what}: undo`));
        // The picture of the fixture again, before the next case reads it.
        await settle(page, 500);
      }
    });
  });
