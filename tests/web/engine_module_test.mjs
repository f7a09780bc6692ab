// The browser studio's engine under node: studio.wasm driven through
// engine.js exactly as the page drives it, against what this machine's
// player wrote and said for the same sessions (scripts/wasm_test.sh writes
// those files).
//
//   node engine_module_test.mjs STUDIO_WASM ENGINE_JS EXAMPLES EXPECTED SESSIONS
//
// EXPECTED holds NAME.wav for every EXAMPLES/NAME.txt, and engine/NAME.err
// (the player's standard error) and engine/NAME.wav (its out.wav, where it
// wrote one) for every SESSIONS/NAME.txt.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const [wasmFile, engineFile, examples, expected, sessions] = process.argv.slice(2);
const { newStudio, newStudioSync } = await import(pathToFileURL(engineFile));
const module = new WebAssembly.Module(fs.readFileSync(wasmFile));

const block = 65536;
const namesIn = (folder) => fs.readdirSync(folder).filter((n) => n.endsWith('.txt')).sort();

// Renders `frames` frames from where the studio stands, in the page's
// 65536-frame calls, and compares them with `want` from byte `at`; returns
// the first frame that differs, or -1.
function firstDifferentFrame(studio, frames, want, at) {
  for (let done = 0; done < frames; ) {
    const count = Math.min(block, frames - done);
    const got = studio.render(count);
    const bytes = Buffer.from(got.buffer, got.byteOffset, got.byteLength);
    const from = at + 4 * done;
    if (!bytes.equals(want.subarray(from, from + bytes.length))) {
      for (let i = 0; i < bytes.length; ++i) if (bytes[i] !== want[from + i]) return done + Math.floor(i / 4);
      return done + count;  // the file ended first
    }
    done += count;
  }
  return -1;
}

// What the player prints on standard error for a report: the refusal, or
// the warnings, and then out.wav's refusal where it has one.
function playerStandardError(report) {
  const lines = [];
  if (report.refusal) lines.push(report.refusal.message);
  for (const warning of report.warnings) lines.push(warning.text);
  if (report.wavRefusal) lines.push(report.wavRefusal);
  return lines.map((line) => line + '\n').join('');
}

// The session's text in UTF-16 with its mark.
function utf16(text, bigEndian) {
  const bytes = Buffer.from('\ufeff' + text, 'utf16le');
  return bigEndian ? bytes.swap16() : bytes;
}

test("every example's out.wav, header and frames, from a fresh instance", async () => {
  for (const name of namesIn(examples)) {
    const want = fs.readFileSync(path.join(expected, name.replace(/\.txt$/, '.wav')));
    const studio = await newStudio(module);
    const report = studio.load(fs.readFileSync(path.join(examples, name)));
    assert.equal(report.ok, true, name);
    assert.equal(44 + 4 * report.frames, want.length, `${name}: the length`);
    assert.deepEqual(Buffer.from(studio.wavHeader(report.frames)), want.subarray(0, 44), `${name}: the header`);
    assert.equal(firstDifferentFrame(studio, report.frames, want, 44), -1, `${name}: the first frame that differs`);
    studio.free();
  }
});

test('rendering from a frame after a skip gives the file from that frame', () => {
  const name = 'relax-descent';
  const want = fs.readFileSync(path.join(expected, `${name}.wav`));
  const text = fs.readFileSync(path.join(examples, `${name}.txt`), 'utf8');
  const frames = (want.length - 44) / 4;
  // Off the blocks' grid, and near the end, across the last event.
  for (const from of [1, 65537, 1234567, frames - 100000]) {
    const studio = newStudioSync(module);
    studio.load(text);
    studio.skip(from);
    const count = Math.min(3 * block + 17, frames - from);
    assert.equal(firstDifferentFrame(studio, count, want, 44 + 4 * from), -1, `from frame ${from}`);
  }
});

test("the player's messages for its own sessions, and its out.wav where it writes one", async () => {
  for (const name of namesIn(sessions)) {
    const base = path.join(expected, 'engine', name.replace(/\.txt$/, ''));
    const studio = await newStudio(module);
    const report = studio.load(fs.readFileSync(path.join(sessions, name)));
    assert.equal(playerStandardError(report), fs.readFileSync(`${base}.err`, 'utf8'), name);
    // Each message names the line the page marks.
    if (report.refusal) {
      const lines = fs.readFileSync(path.join(sessions, name), 'utf8').split(/\r\n|\r|\n/);
      assert.equal(report.refusal.text, lines[report.refusal.line - 1], `${name}: the refused line`);
      assert.equal(report.ok, false);
      assert.equal(report.frames, 0);
    }
    for (const warning of report.warnings) {
      const named = /^Warning: line (\d+) \(/.exec(warning.text);
      assert.equal(warning.line, named ? Number(named[1]) : 0, warning.text);
    }
    if (fs.existsSync(`${base}.wav`)) {
      const want = fs.readFileSync(`${base}.wav`);
      assert.deepEqual(Buffer.from(studio.wavHeader(report.frames)), want.subarray(0, 44), `${name}: the header`);
      assert.equal(firstDifferentFrame(studio, report.frames, want, 44), -1, `${name}: the first frame that differs`);
    }
  }
});

test('a UTF-16 file, either way round, loads as its UTF-8 text does', async () => {
  const text = fs.readFileSync(path.join(sessions, 'warnings.txt'), 'utf8').replace(/\n/g, '\r\n');
  const reference = await newStudio(module);
  const want = reference.load(text);
  const frames = Buffer.from(reference.render(block).slice().buffer);
  for (const bigEndian of [false, true]) {
    const studio = await newStudio(module);
    assert.deepEqual(studio.load(utf16(text, bigEndian)), want, bigEndian ? 'big-endian' : 'little-endian');
    assert.deepEqual(Buffer.from(studio.render(block).slice().buffer), frames);
  }
});

test('any bytes in a refused line make a report that JSON reads', async () => {
  const studio = await newStudio(module);
  // Bytes that are no UTF-8, a control character, a quote and a backslash.
  const line = Buffer.concat([Buffer.from('1 0 '), Buffer.from([0xff, 0xc3, 0x28, 0xed, 0xa0, 0x80, 0x01]),
                              Buffer.from(' "\\ \u00e9')]);
  const report = studio.load(Buffer.concat([Buffer.from('1 0 -\n'), line, Buffer.from('\n')]));
  const shown = '1 0 \ufffd\ufffd(\ufffd\ufffd\ufffd\u0001 "\\ \u00e9';
  assert.equal(report.refusal.message, `Invalid line: Spec does not match any known voice type`);
  assert.equal(report.refusal.text, shown);
  assert.equal(report.refusal.line, 2);
  const unexpected = studio.load(Buffer.concat([Buffer.from([0xfe, 0x22, 0x5c, 0x0a])]));
  assert.equal(unexpected.refusal.message, 'Unexpected line: \ufffd"\\\n');
});

test('a recording is played once given, and otherwise refused on its line with the player\'s message', async () => {
  const text = '1 0 200+4/10\n2 0 surf.flac/40\n';
  const samples = Int16Array.from({ length: 2 * 4410 }, (_, i) => Math.round(8000 * Math.sin(i / 7)));
  const cases = [
    { what: 'not given', give: [], ok: false, asked: 'surf.flac',
      message: "Can't open recording surf.flac: No such file or directory: 2 0 surf.flac/40\n" },
    { what: 'given', give: [{ name: 'surf.flac', channels: 2, samples }], ok: true, asked: null },
    { what: 'given as a session with its recordings', with: [{ name: 'surf.flac', channels: 1, samples }], ok: true, asked: null },
    { what: 'another name given', give: [{ name: 'rain.flac', channels: 1, samples }], ok: false, asked: 'surf.flac',
      message: "Can't open recording surf.flac: No such file or directory: 2 0 surf.flac/40\n" },
    { what: 'refused', give: [{ name: 'surf.flac', refusal: "Can't play recording surf.flac: it has 3 channels, and only mono and stereo recordings are played: " }],
      ok: false, asked: null,
      message: "Can't play recording surf.flac: it has 3 channels, and only mono and stereo recordings are played: 2 0 surf.flac/40\n" },
  ];
  for (const { what, give = [], with: recordings, ok, asked, message } of cases) {
    const studio = await newStudio(module);
    for (const recording of give) studio.giveRecording(recording);
    const report = studio.load(recordings ? { bytes: Buffer.from(text), recordings } : text);
    assert.equal(report.ok, ok, what);
    assert.equal(report.askedRecording, asked, what);
    if (ok) {
      assert.deepEqual(report.recordings, ['surf.flac'], what);
      assert.ok(studio.render(4410).some((sample) => sample !== 0), `${what}: silence`);
    } else {
      assert.equal(report.refusal.line, 2, what);
      assert.equal(report.refusal.message, message, what);
    }
    studio.free();
  }
});

test('a second load replaces the first; the calls refuse what they cannot do', async () => {
  const studio = await newStudio(module);
  studio.load('1 0 200+4/10\n1 60000 -\n');
  const report = studio.load('1 0 -\n');
  assert.equal(report.frames, 8800);
  assert.equal(report.lengthText, '0:00:00.200');
  // Silence, dither and all: every sample rounds to 0.
  assert.ok(studio.render(8800).every((sample) => sample === 0));
  assert.throws(() => studio.render(block + 1), RangeError);
  assert.throws(() => studio.skip(-1), RangeError);
  studio.free();
  assert.throws(() => studio.render(1), /freed/);
});

test("in a scope without text codecs, as an audio worklet's, texts go in and out the same", async () => {
  // Two-, three- and four-byte characters and a lone surrogate in a refused
  // line, and the title of a picture.
  const text = '# caf\u00e9 \u266a\n1 0 -\n1 100 \u00e9\u266a\ud834\udd1e \ud800 x\n';
  const studio = await newStudio(module);
  const want = studio.load(text);
  const { TextEncoder: encoder, TextDecoder: decoder } = globalThis;
  try {
    globalThis.TextEncoder = undefined;
    globalThis.TextDecoder = undefined;
    const bare = newStudioSync(module);
    assert.deepEqual(bare.load(text), want);
    assert.equal(want.refusal.text, '1 100 \u00e9\u266a\ud834\udd1e \ufffd x');
  } finally {
    globalThis.TextEncoder = encoder;
    globalThis.TextDecoder = decoder;
  }
});

test("the picture: the player's plot as a display list, its title any text, its axis the session's", async () => {
  const kinds = new Set(['fill', 'stroke', 'rect', 'clip', 'unclip', 'text']);
  for (const name of namesIn(examples)) {
    const studio = await newStudio(module);
    const report = studio.load(fs.readFileSync(path.join(examples, name)));
    const title = `${name} "\u266a" \\ \u0001`;
    const picture = studio.picture(title);
    assert.equal(picture.width, 1200);
    assert.equal(picture.height, 800);
    assert.ok(picture.ops.every((op) => kinds.has(op.op)), name);
    assert.ok(picture.ops.some((op) => op.op === 'text' && op.text === title), `${name}: the title`);
    assert.equal(Math.round(picture.axis.end * 44100), report.frames, `${name}: the axis's end`);
    // Each value panel's frame is the one drawn, with the scale of its values.
    const frames = picture.ops.filter((op) => op.op === 'rect');
    assert.deepEqual(picture.panels.map(({ quantity, top, bottom }) => [quantity, top, bottom]),
      ['beat', 'carrier', 'amplitude'].map((quantity, at) => [quantity, frames[at].y, frames[at].y + frames[at].h]), name);
    assert.ok(picture.panels.every((panel) => panel.hi > panel.lo && panel.yHi < panel.yLo), `${name}: the scales`);
    assert.equal(picture.channels.length, new Set(picture.channels.map((channel) => channel.num)).size, name);
    // Drawing the picture moves nothing: the frames are still the file's.
    const want = fs.readFileSync(path.join(expected, name.replace(/\.txt$/, '.wav')));
    assert.equal(firstDifferentFrame(studio, block, want, 44), -1, `${name}: the frames after the picture`);
  }
});

test("a file's bytes read as the player reads its text, and the engine's clock and facts", async () => {
  const text = '# Ruhe, café – 静か\n1 0 200+10/40\n\n1 4000 ~200+6/40\n';
  const utf16 = (order) => {
    const units = Buffer.from(`\ufeff${text}`, 'utf16le');
    return order === 'be' ? units.swap16() : units;
  };
  const forms = [
    ['UTF-8', Buffer.from(text)],
    ['UTF-8 with its mark', Buffer.from(`\ufeff${text}`)],
    ['CR LF line ends', Buffer.from(text.replace(/\n/g, '\r\n'))],
    ['CR line ends', Buffer.from(text.replace(/\n/g, '\r'))],
    ['UTF-16LE', utf16('le')],
    ['UTF-16BE with CR LF', Buffer.from(`\ufeff${text.replace(/\n/g, '\r\n')}`, 'utf16le').swap16()],
  ];
  const studio = await newStudio(module);
  for (const [form, bytes] of forms) assert.equal(studio.text(bytes), text, form);
  assert.deepEqual(studio.facts, { rate: 44100, mostFrames: block, framesPerMillisecond: 44, wavHeaderBytes: 44 });
  for (const name of namesIn(examples)) {
    const report = studio.load(fs.readFileSync(path.join(examples, name)));
    assert.equal(studio.clockText(report.frames), report.lengthText, `${name}: the clock text of its length`);
  }
  assert.equal(studio.clockText(44100 * 3723 + 22050), '1:02:03.500');
  studio.free();
});

test("a spec's values as the engine plays them, held to its limits, and the loaded session left as it was", async () => {
  const none = { carrier: 0, beat: 0, rate: 0, amplitude: 0 };
  const cases = [
    ['a tone', '200+10/40', { kind: 'tone', ...none, carrier: 200, beat: 10, amplitude: 40 }],
    ['a slide to a note with a falling beat', '~A3-4/20', { kind: 'tone', ...none, carrier: 220, beat: -4, amplitude: 20 }],
    ['a pulse', '300@4/30', { kind: 'pulse', ...none, carrier: 300, rate: 4, amplitude: 30 }],
    ['a noise', 'pink/20', { kind: 'noise', ...none, amplitude: 20 }],
    ['a silence', '~-', { kind: 'silence', ...none }],
    ['an amplitude above full scale', '200/250', { kind: 'tone', ...none, carrier: 200, amplitude: 100 }],
    ['a carrier beyond half the rate', '30000/10', { kind: 'tone', ...none, carrier: 22050, amplitude: 10 }],
    ['a recording', 'surf.flac/50', { kind: 'recording' }],
    ['a tone without its amplitude', '200+10', null],
    ['no text', '', null],
    ['no voice', 'x', null],
  ];
  const name = namesIn(examples)[0];
  const studio = await newStudio(module);
  studio.load(fs.readFileSync(path.join(examples, name)));
  for (const [what, spec, want] of cases) {
    const got = studio.specValues(spec);
    if (want === null || want.kind === 'recording') { assert.deepEqual(got, want, what); continue; }
    assert.deepEqual(Object.keys(got).sort(), Object.keys(want).sort(), what);
    assert.equal(got.kind, want.kind, what);
    // The engine's fixed point: a few millionths of a hertz or a percent off.
    for (const key of ['carrier', 'beat', 'rate', 'amplitude'])
      assert.ok(Math.abs(got[key] - want[key]) < 1e-4, `${what}: ${key} ${got[key]}, not ${want[key]}`);
  }
  const want = fs.readFileSync(path.join(expected, name.replace(/\.txt$/, '.wav')));
  assert.equal(firstDifferentFrame(studio, block, want, 44), -1, `${name}: the frames after the values were asked`);
  studio.free();
});
