// The studio page: the session text, the player's messages about it, its
// picture, playing it and saving it as out.wav, wired together.

import { clockText, framesPerMillisecond, framesPerSecond, sessionText, useEngine } from './facts.js';
import { SessionEditor } from './editor.js';
import { showMessages, clearMessages } from './messages.js';
import { SessionPlot } from './plot.js';
import { Playback, hasAudioWorklet } from './playback.js';
import { WavRender, workersFor } from './download.js';
import { EncodedRender, MemoryFile, PickedFile, canStreamToFile, pickFile, formatOf, expectedBytes, sizeText,
  COMPRESSED_ADVICE } from './formats.js';
import { startKeeper } from './keeper.js';
import { latestKept } from './keep.js';
import { MOST_ADDRESS_LENGTH, canCarry, sessionOf } from './address.js';
import { PURPOSES, sessionText as writtenSession } from './new-session.js';
import { PictureEdit } from './picture-edit.js';
import { PointForm } from './point-form.js';
import { installStudioTest } from './studio-test.js';
import { RecordingShelf, filesOfDrop, filesOfInput, offerRecording, sessionAmong } from './recordings.js';

const RELOAD_DELAY_MS = 150;
const KEEP_DELAY_MS = 400;
// Reading and keeping a long text take the keeper's Worker a while (coding
// the whole text, the engine's reading, storing it), so for a long one they
// wait for a longer pause in typing rather than start work that the next
// key makes useless.
const LONG_TEXT = 1 << 20;
const LONG_RELOAD_DELAY_MS = 700;
const LONG_KEEP_DELAY_MS = 3000;
const isLong = () => editor.view.state.doc.length > LONG_TEXT;
const $ = (id) => document.getElementById(id);

const ui = {
  status: $('status'), examples: $('examples'), openFile: $('open-file'), saveText: $('save-text'),
  editorHost: $('session-editor'), editorLabel: $('session-label'), name: $('session-name'),
  messages: $('messages'), summary: $('message-summary'),
  play: $('play'), stop: $('stop'), position: $('position'), length: $('length'), peak: $('peak'),
  plot: $('plot'), cursor: $('plot-cursor'), plotNote: $('plot-note'),
  download: $('download'), cancel: $('cancel-download'), progress: $('render-progress'), downloadNote: $('download-note'),
  format: $('download-format'), expectedSize: $('expected-size'),
  share: $('share'), shareNote: $('share-note'), about: $('example-about'),
  newSession: $('new-session'), newDialog: $('new-dialog'), newForm: $('new-form'), newRange: $('new-range'), volume: $('volume'), playNote: $('play-note'),
  openFolder: $('open-folder'), veil: $('drop-veil'), studio: document.querySelector('.studio'), wide: $('wide-picture'),
};

const state = {
  module: null,          // Promise<WebAssembly.Module>
  compiled: null,        // the module, once compiled
  name: 'session.txt',   // the session's file name, the picture's title
  report: null,          // the last load's report
  loadedBytes: null,     // the bytes that report is of, which play and download take
  loadedVersion: -1,     // the keeper's version of the text they are
  loads: 0,              // counts loads, so that a late one is dropped
  lastPlay: null,        // Promise<tap> of the play started last
  lastDownload: null,    // Promise<Blob|null> of the download started last
  engine: null,          // the engine module, imported once WebAssembly is known to be there
  chosenFrame: null,
  edited: false,         // the text differs from the file, example or address it came from
  unkept: false,         // an edit not yet in the browser's storage
  example: '',           // the example chosen last, to go back to when a replacement is declined
};

// The text's copy off the page's thread, which the engine reads and the
// browser's storage and the address keep.
const keeper = startKeeper();
const editor = new SessionEditor(ui.editorHost, {
  labelId: 'session-label', describedBy: 'message-summary', onEdit: textEdited,
  onChanges: (changes) => keeper.change(changes),
});
ui.editorLabel.addEventListener('click', () => editor.focus());
const plot = new SessionPlot(ui.plot, ui.cursor);
let pointForm = null;
const pictureEdit = new PictureEdit(plot, editor.view, (text) => { $('edit-note').textContent = text; },
  (point) => pointForm?.show(point));
// The moment chosen in the picture, in the event file's milliseconds.
pointForm = new PointForm(pictureEdit, editor.view,
  () => (framesPerMillisecond ? Math.round((state.chosenFrame ?? 0) / framesPerMillisecond) : 0));
const lacks = [];
// The recordings the session names, as the user gave them.
const recordings = new RecordingShelf();

// The session's bytes as the engine read them last, with the recordings it
// names, once given: for playback, and for the render Workers of a download.
const sessionBytes = () => recordings.source(state.loadedBytes);
const renderBytes = () => recordings.source(state.loadedBytes, { forWorkers: true });

function say(sentence) { lacks.push(sentence); ui.status.textContent = lacks.join(' '); }

// ---- Loading the text as the player would ----

let reloadTimer = 0;
function scheduleReload() {
  clearTimeout(reloadTimer);
  reloadTimer = setTimeout(reload, isLong() ? LONG_RELOAD_DELAY_MS : RELOAD_DELAY_MS);
}

async function reload() {
  clearTimeout(reloadTimer);
  const load = ++state.loads;
  if (!state.compiled) return;
  let answer;
  try {
    answer = await keeper.read(state.name, { scale: window.devicePixelRatio || 1, shownWidth: ui.plot.getBoundingClientRect().width },
      recordings.given({ forReading: true }));
  } catch (error) {
    if (load === state.loads) ui.summary.textContent = `The session could not be read: ${error.message}`;
    return;
  }
  if (answer === null || load !== state.loads) return;
  state.loadedBytes = answer.bytes;
  state.loadedVersion = answer.version;
  // A recording the session names and the user gave is decoded, and the
  // session read again with it.
  const asked = answer.report.askedRecording;
  if (asked && recordings.match(asked)) {
    ui.summary.textContent = `Reading the recording ${asked}…`;
    if (await recordings.supply(asked)) {
      if (load === state.loads) reload();
      return;
    }
  }
  showReport(answer.report, answer.picture);
  if (answer.pictureFault) {
    console.warn('No picture:', answer.pictureFault);
    noPicture(`The picture cannot be drawn here (${answer.pictureFault}); playing and saving still work.`);
  }
}

function showReport(report, picture) {
  state.report = report;
  editor.mark(showMessages(ui.messages, ui.summary, report, (line) => editor.goToLine(line)));
  // A recording not yet given: a button beside its message asks for it.
  if (report.askedRecording) {
    offerRecording(ui.messages, report.askedRecording, (file) => {
      recordings.bind(report.askedRecording, file);
      reload();
    });
  }
  if (report.ok) {
    ui.length.textContent = report.lengthText;
    ui.peak.textContent = `${Math.round(report.peak * 100)} %`;
  } else {
    ui.length.textContent = '–';
    ui.peak.textContent = '–';
  }
  if (state.chosenFrame !== null && (!report.ok || state.chosenFrame >= report.frames)) choose(null);
  plot.show(picture, report.ok ? report.frames : 0);
  pictureEdit.refresh();
  ui.plot.setAttribute('aria-valuemax', String(report.ok ? Math.round(report.frames / framesPerSecond) : 0));
  ui.plotNote.hidden = report.ok;
  ui.plotNote.textContent = report.ok ? ''
    : report.refusal.line > 0 ? `Line ${report.refusal.line} is refused: mend it to see and hear the session.`
    : 'The session is refused: see the message beside the text.';
  updateControls();
  followEdit(report);
}

// Playback follows the text: a new text that reads cleanly plays on from
// the moment that was playing; a refused one stops it, saying why.
function followEdit(report) {
  if (!playback.playing || state.playingVersion === state.loadedVersion) return;
  if (!report.ok) {
    playback.stop();
    ui.playNote.classList.add('refused');
    ui.playNote.textContent = report.refusal.line > 0
      ? `Playback stopped: line ${report.refusal.line} is refused.`
      : 'Playback stopped: the session is refused.';
    refocus(ui.stop, ui.play, ui.plot);
    return;
  }
  const frame = playback.now();
  if (frame === null) return;
  if (frame >= report.frames) { playback.stop(); return; }
  playFrom(frame);
}

function updateControls() {
  const report = state.report;
  const ready = Boolean(state.compiled && report && report.ok);
  ui.play.disabled = !ready || !hasAudioWorklet();
  ui.stop.disabled = !playback.playing;
  const rendering = render.running || encoded.running;
  const format = formatOf(ui.format.value);
  // Too long for out.wav, a session is offered the compressed formats, as
  // the player advises.
  const refusal = ready && report.wavRefusal ? report.wavRefusal + COMPRESSED_ADVICE : null;
  const refused = Boolean(refusal) && format.codec === 0;
  ui.download.textContent = `Download ${format.label}`;
  ui.download.disabled = !ready || refused || rendering || typeof Worker !== 'function';
  ui.format.disabled = rendering;
  ui.expectedSize.textContent = ready && !refused
    ? `${format.codec === 0 ? '' : 'about '}${sizeText(expectedBytes(format, report.frames))}` : '';
  if (!rendering) {
    ui.downloadNote.classList.toggle('refused', refused);
    if (refused) ui.downloadNote.textContent = refusal;
    else if (ui.downloadNote.dataset.kind !== 'result') ui.downloadNote.textContent = '';
  }
}

// ---- Opening files and examples ----

// Puts a session in the editor: `bytes` as the player reads them (an opened
// file's, in any encoding it reads, which go to the keeper), or else `text`.
// Opening is a step that undo takes back, but for the text the page opens
// with; `kept`: the text comes from this browser's storage, and is not
// written there again.
function openSession(name, { bytes = null, text = sessionText(bytes), edited = false, undoable = true, kept = false }) {
  const cancelled = textChanged();
  pictureEdit.pick(null);
  state.name = name;
  state.edited = edited;
  showName();
  editor.replace(text, { undoable });
  keeper.set(text, bytes);
  // The note of a download just cancelled stays; an older one goes.
  if (!cancelled) ui.downloadNote.dataset.kind = '';
  reload();
  if (kept) carryInAddress(name);
  else scheduleKeep();
}

function showName() {
  ui.name.textContent = state.edited ? `${state.name} (edited)` : state.name;
  ui.about.textContent = !state.edited && state.example ? exampleAbout.get(state.example) ?? '' : '';
}

// What each example is, from its first line ("# name: what it is").
const exampleAbout = new Map();
async function describeExamples(names) {
  await Promise.all(names.map(async (name) => {
    try {
      const first = (await (await fetch('examples/' + encodeURIComponent(name))).text()).split('\n', 1)[0];
      const about = /^#\s*[^:]*:\s*(.+)$/.exec(first);
      if (!about) return;
      exampleAbout.set(name, about[1].trim());
      const option = [...ui.examples.options].find((item) => item.value === name);
      if (option) option.textContent = `${name} – ${about[1].trim()}`;
    } catch { /* the name alone stands */ }
  }));
  showName();
}

// Whether edited text may be replaced: asked, when there are edits.
function mayReplace(what) {
  if (!state.edited) return true;
  return window.confirm(`Replace the edited session with ${what}? Undo (Ctrl+Z) in the text brings the edits back.`);
}

// Files given together (opened, a folder's, or dropped): the session among
// them opens, with the others as its recordings; recordings alone join
// those of the session open now, which is read again with them.
async function openFiles(entries) {
  if (entries.length === 0) return;
  const session = sessionAmong(entries);
  if (!session) {
    recordings.take(entries);
    reload();
    return;
  }
  const file = session.file;
  if (!mayReplace(`the file ${file.name}`)) return;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    recordings.take(entries, session);
    state.example = '';
    openSession(file.name, { bytes });
    ui.examples.value = '';
  } catch {
    ui.summary.textContent = `Can't read the file ${file.name}.`;
  }
}

async function exampleBytes(name) {
  const response = await fetch('examples/' + encodeURIComponent(name));
  if (!response.ok) throw new Error(response.statusText);
  return new Uint8Array(await response.arrayBuffer());
}

// bytes: a promise of the example's bytes, when they are already on their way.
async function openExample(name, { undoable = true, bytes = null } = {}) {
  if (!name) return;
  try {
    const given = (await bytes) ?? (await exampleBytes(name));
    state.example = name;
    openSession(name, { bytes: given, undoable });
    ui.examples.value = name;
  } catch {
    ui.summary.textContent = `Can't fetch the example ${name}.`;
  }
}

async function listExamples() {
  try {
    const response = await fetch('examples/index.json');
    const names = await response.json();
    for (const name of names) ui.examples.append(new Option(name, name));
    describeExamples(names);
    return names;
  } catch {
    ui.examples.disabled = true;
    return [];
  }
}

// What the page opens with: the session its address carries, else the text
// this browser kept last, else the first steps' example.
async function openFirst() {
  const names = listExamples();
  // Looked for while the engine compiles, and the first example fetched meanwhile.
  const keptLookup = latestKept().catch(() => null);
  const firstExample = names.then((list) => list.includes('quick-start.txt') ? 'quick-start.txt' : list[0]);
  const firstBytes = firstExample.then((name) => name && exampleBytes(name)).catch(() => null);
  // A file's text is read by the engine's rules, once it is there.
  await state.module.catch(() => {});
  let carried = null;
  if (location.hash.length > 1) {
    try {
      carried = canCarry() ? await sessionOf(location.hash) : null;
    } catch {
      say("The session in this page's address could not be read: the address may have been cut short.");
    }
  }
  const kept = await keptLookup;
  // An address that carries the very text kept is this browser's own work,
  // reloaded: it opens as it was kept, edited or not.
  if (carried && !(kept && kept.text === carried.text)) {
    openSession(carried.name, { text: carried.text, undoable: false });
    return;
  }
  if (kept) {
    openSession(kept.name, { text: kept.text, edited: kept.edited, undoable: false, kept: true });
    if (!kept.edited && (await names).includes(kept.name)) { ui.examples.value = kept.name; state.example = kept.name; }
    return;
  }
  const first = await firstExample;
  if (first) await openExample(first, { undoable: false, bytes: firstBytes });
}

ui.examples.addEventListener('change', () => {
  const name = ui.examples.value;
  if (!name) return;
  if (!mayReplace(`the example ${name}`)) { ui.examples.value = state.example; return; }
  openExample(name);
});
ui.openFile.addEventListener('change', () => { openFiles(filesOfInput(ui.openFile)); ui.openFile.value = ''; });
ui.openFolder.addEventListener('change', () => { openFiles(filesOfInput(ui.openFolder)); ui.openFolder.value = ''; });

// ---- A new session from a purpose ----

const field = (name) => ui.newForm.elements[name];
function fillPurpose() {
  const purpose = PURPOSES[field('purpose').value];
  field('minutes').value = purpose.minutes;
  field('start').value = purpose.start;
  field('end').value = purpose.end;
  field('motion').value = purpose.motion;
  field('bed').value = purpose.bed;
  ui.newRange.textContent = `Customarily ${purpose.range}: a custom to start from, not a medical claim.`;
}
field('purpose').addEventListener('change', fillPurpose);
ui.newSession.addEventListener('click', () => {
  fillPurpose();
  ui.newDialog.showModal();
});
ui.newDialog.addEventListener('close', () => {
  if (ui.newDialog.returnValue !== 'write') { ui.newSession.focus(); return; }
  const answers = {
    purpose: field('purpose').value, motion: field('motion').value, bed: field('bed').value,
    ...Object.fromEntries(['minutes', 'carrier', 'start', 'end', 'fadeIn', 'fadeOut'].map((name) => [name, Number(field(name).value)])),
  };
  if (!mayReplace('a new session')) { ui.newSession.focus(); return; }
  state.example = '';
  ui.examples.value = '';
  openSession(`${answers.purpose}.txt`, { text: writtenSession(answers) });
  editor.focus();
});

function textEdited({ replacedAll = false } = {}) {
  if (replacedAll) {
    // A session pasted over the whole text is a new one, not the file it replaced.
    state.name = 'session.txt';
    pictureEdit.pick(null);
    ui.examples.value = '';
    state.example = '';
  }
  const cancelled = textChanged();
  state.edited = true;
  showName();
  if (!cancelled) ui.downloadNote.dataset.kind = '';
  scheduleReload();
  scheduleKeep();
}

// A download of the text that was is of no use once the text changes: it
// stops, and the note says why.
function textChanged() {
  if (encoded.running) {
    // A file picked on disk is ended after what is encoded, and its note
    // says how much of the old text it holds; one in memory is dropped.
    if (encodedJob && encodedJob.picked) { encoded.cancel(); return true; }
    const name = encodedJob ? encodedJob.name : 'the file';
    encoded.abandon();
    endRendering(`Cancelled: the text changed while ${name} was rendering. ${ui.download.textContent} renders the text as it is now.`);
    finishDownload(null);
    return true;
  }
  if (!render.running) return false;
  render.cancel();
  endRendering('Cancelled: the text changed while out.wav was rendering. Download WAV renders the text as it is now.');
  finishDownload(null);
  return true;
}

// When the control the keyboard is on is disabled or hidden, the keyboard
// moves to the first of `places` that can take it rather than falling to
// the page.
function refocus(from, ...places) {
  const at = document.activeElement;
  if (at !== from && at !== document.body && at !== null) return;
  for (const place of places) {
    if (place && !place.disabled && !place.hidden) { place.focus(); return; }
  }
}

// ---- Keeping the text in this browser and in the address ----

let keepTimer = 0;
function scheduleKeep() {
  state.unkept = true;
  clearTimeout(keepTimer);
  keepTimer = setTimeout(keep, isLong() ? LONG_KEEP_DELAY_MS : KEEP_DELAY_MS);
}

async function keep() {
  const version = keeper.version;
  const kept = await carryInAddress(state.name, { store: true });
  if (kept && !kept.problem && kept.version === version && keeper.version === version) state.unkept = false;
}

// The address carries the session while it fits one; past that it carries
// none, so that a reload never opens an older text than the one kept. The
// keeper compresses the text for it, and stops as soon as it cannot fit.
// With `store`, the keeper also stores the text in this browser.
let addressFits = false;
async function carryInAddress(name, { store = false } = {}) {
  const base = location.href.replace(/#.*$/, '');
  let kept;
  try {
    kept = await keeper.keep({ name, edited: state.edited, store, most: canCarry() ? MOST_ADDRESS_LENGTH - base.length - 1 : 0 });
  } catch (error) {
    console.warn('The text could not be kept:', error && error.message);
    return null;
  }
  if (kept.problem) console.warn('The text could not be kept in this browser:', kept.problem);
  if (kept.version !== keeper.version) return kept;
  addressFits = kept.fragment !== null;
  history.replaceState(history.state, '', addressFits ? `${base}#${kept.fragment}` : base);
  return kept;
}

ui.share.addEventListener('click', async () => {
  clearTimeout(keepTimer);
  await keep();
  ui.shareNote.classList.remove('refused');
  if (!canCarry()) {
    ui.shareNote.textContent = 'This browser cannot put a session in an address: save it with Save text to share it as a file.';
    ui.saveText.focus();
  } else if (!addressFits) {
    ui.shareNote.classList.add('refused');
    ui.shareNote.textContent = 'This session is too long for an address to carry: save it with Save text and share the file instead.';
    ui.saveText.focus();
  } else {
    try {
      await navigator.clipboard.writeText(location.href);
      ui.shareNote.textContent = 'Link copied: it opens this session in any browser.';
    } catch {
      ui.shareNote.textContent = "The page's address now holds this session: copy it from the address bar to share it.";
    }
  }
});

// Leaving asks only while an edit is not yet kept: a kept one is there
// when the page opens again.
window.addEventListener('beforeunload', (event) => {
  if (state.edited && state.unkept) { event.preventDefault(); event.returnValue = ''; }
});

ui.saveText.addEventListener('click', async () => {
  const name = /\.[^.]+$/.test(state.name) ? state.name : state.name + '.txt';
  const { bytes } = await keeper.textBytes();
  saveBlob(new Blob([bytes], { type: 'text/plain;charset=utf-8' }), name);
});

// A file dropped anywhere on the page opens as if chosen with Open.
let dragDepth = 0;
const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
document.addEventListener('dragenter', (event) => {
  if (!carriesFiles(event)) return;
  dragDepth++;
  ui.veil.hidden = false;
});
document.addEventListener('dragleave', () => { if (dragDepth > 0 && --dragDepth === 0) ui.veil.hidden = true; });
document.addEventListener('dragover', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
});
document.addEventListener('drop', (event) => {
  dragDepth = 0;
  ui.veil.hidden = true;
  if (!event.dataTransfer || event.dataTransfer.files.length === 0) return;
  event.preventDefault();
  filesOfDrop(event.dataTransfer).then(openFiles, () => { ui.summary.textContent = "Can't read the dropped files."; });
});

// ---- Playing ----

const playback = new Playback({
  onStart(frame) { showPosition(frame); updateControls(); },
  onPosition(frame) { showPosition(frame); },
  onEnd() {
    plot.setCursor(null);
    updateControls();
    refocus(ui.stop, ui.play, ui.plot);
    if ('mediaSession' in navigator && navigator.mediaSession.playbackState === 'playing') navigator.mediaSession.playbackState = 'none';
  },
  onError(text) { ui.summary.textContent = text; },
});

function showPosition(frame) {
  ui.position.textContent = clockText(frame);
  plot.setCursor(frame);
}

async function playFrom(frame) {
  if (!state.compiled || !state.report || !state.report.ok || !hasAudioWorklet()) return;
  ui.playNote.textContent = '';
  ui.playNote.classList.remove('refused');
  state.playingVersion = state.loadedVersion;
  ui.position.dataset.playFrom = String(frame);
  const play = playback.play(state.compiled, sessionBytes(), frame);
  showOnSystem();
  state.lastPlay = play;
  try {
    await play;
  } catch (error) {
    if (state.lastPlay === play) state.lastPlay = null;
    ui.summary.textContent = `Can't play: ${error.message}`;
  }
}

ui.play.addEventListener('click', () => playFrom(state.chosenFrame ?? 0));
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && playback.playing) playback.stop();
});
ui.stop.addEventListener('click', () => { playback.stop(); refocus(ui.stop, ui.play, ui.plot); });

// How loud playback is; the download keeps the file's own levels.
ui.volume.addEventListener('input', () => playback.setVolume(Number(ui.volume.value) / 100));
playback.setVolume(Number(ui.volume.value) / 100);

// The playing session on the system's media controls: its title, and play,
// pause (which keeps the moment to play on from) and stop.
function showOnSystem() {
  if (!('mediaSession' in navigator) || typeof MediaMetadata !== 'function') return;
  navigator.mediaSession.metadata = new MediaMetadata({ title: state.name, artist: 'Session studio' });
  navigator.mediaSession.playbackState = 'playing';
}
if ('mediaSession' in navigator) {
  const handle = (action, handler) => {
    try { navigator.mediaSession.setActionHandler(action, handler); } catch { /* not offered here */ }
  };
  handle('play', () => playFrom(state.chosenFrame ?? 0));
  handle('pause', () => {
    const frame = playback.now();
    playback.stop();
    if (frame !== null && state.report?.ok && frame < state.report.frames) choose(frame);
    navigator.mediaSession.playbackState = 'paused';
  });
  handle('stop', () => { playback.stop(); navigator.mediaSession.playbackState = 'none'; });
}

// The chosen moment: set by a click on the picture (which plays from it) or
// by the arrow keys; the next Play starts there.
function choose(frame) {
  state.chosenFrame = frame;
  plot.setChosen(frame);
  if (frame === null) {
    delete ui.plot.dataset.fromFrame;
    ui.plot.setAttribute('aria-valuenow', '0');
    ui.plot.setAttribute('aria-valuetext', 'the beginning');
  } else {
    ui.plot.dataset.fromFrame = String(frame);
    ui.plot.setAttribute('aria-valuenow', String(Math.round(frame / framesPerSecond)));
    ui.plot.setAttribute('aria-valuetext', clockText(frame));
  }
}

ui.plot.addEventListener('click', (event) => {
  // The click that ends dragging a point plays nothing.
  if (pictureEdit.dragged) { pictureEdit.dragged = false; return; }
  if (!plot.picture || !state.report || !state.report.ok) return;
  const frame = plot.frameAt(plot.pictureX(event.clientX));
  choose(frame);
  playFrom(frame);
});

// A press on an event's point picks it, and dragging moves it in time or in its value.
ui.plot.addEventListener('pointerdown', (event) => {
  if (!plot.picture || !pictureEdit.down(plot.pictureX(event.clientX), plot.pictureY(event.clientY))) return;
  ui.plot.setPointerCapture(event.pointerId);
  event.preventDefault();
  ui.plot.focus();
});
ui.plot.addEventListener('pointerup', () => pictureEdit.up());
ui.plot.addEventListener('pointercancel', () => pictureEdit.up());

ui.plot.addEventListener('pointermove', (event) => {
  if (!plot.picture) return;
  if (pictureEdit.dragging) {
    const { left, right, start, end } = plot.picture.axis;
    const x = Math.min(Math.max(plot.pictureX(event.clientX), left), right);
    pictureEdit.move((start + (x - left) / (right - left) * (end - start)) * 1000, plot.pictureY(event.clientY));
    plot.setHover(pictureEdit.draggingValue ? null : plot.frameAt(x));
    return;
  }
  const x = plot.pictureX(event.clientX), { left, right } = plot.picture.axis;
  plot.setHover(x >= left && x <= right ? plot.frameAt(x) : null);
});
ui.plot.addEventListener('pointerleave', () => plot.setHover(null));

ui.wide.addEventListener('click', () => {
  const wide = ui.studio.classList.toggle('wide-picture');
  ui.wide.setAttribute('aria-pressed', String(wide));
  ui.wide.textContent = wide ? 'Smaller picture' : 'Larger picture';
});

ui.plot.addEventListener('keydown', (event) => {
  if (plot.picture && pictureEdit.key(event)) { event.preventDefault(); event.stopPropagation(); return; }
  if (!plot.picture || !state.report || !state.report.ok) return;
  const frames = state.report.frames;
  const step = Math.max(1, Math.round(frames / (event.shiftKey ? 10 : 100)));
  const now = state.chosenFrame ?? 0;
  let next = null;
  if (event.key === 'ArrowRight' || event.key === 'ArrowUp') next = now + step;
  else if (event.key === 'ArrowLeft' || event.key === 'ArrowDown') next = now - step;
  else if (event.key === 'Home') next = 0;
  else if (event.key === 'End') next = frames - 1;
  else if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); playFrom(now); return; }
  else return;
  event.preventDefault();
  choose(Math.min(Math.max(next, 0), frames - 1));
});

// ---- Saving out.wav ----

function saveBlob(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

let finishDownload = null, renderStarted = 0, shownPercent = -1;

// The progress of the file `name` being rendered, shown a whole percent at
// a time: the chunks come by the thousand.
function showProgress(name, done, total) {
  const percent = Math.floor(done * 100 / total);
  if (done !== 0 && percent === shownPercent) return;
  shownPercent = percent;
  ui.progress.max = total;
  ui.progress.value = done;
  ui.downloadNote.textContent = `Rendering ${name}: ${percent} %`;
}

const render = new WavRender({
  onProgress(done, total) { showProgress('out.wav', done, total); },
  onDone(blob) {
    const seconds = (performance.now() - renderStarted) / 1000;
    endRendering(`Saved out.wav (${(blob.size / 1e6).toFixed(1)} MB, rendered in ${seconds.toFixed(1)} s).`);
    saveBlob(blob, 'out.wav');
    finishDownload(blob);
  },
  onError(text) {
    endRendering(text);
    finishDownload(null);
  },
});

function endRendering(note) {
  ui.progress.hidden = true;
  ui.cancel.hidden = true;
  ui.downloadNote.dataset.kind = 'result';
  ui.downloadNote.textContent = note;
  updateControls();
  refocus(ui.cancel, ui.download, ui.downloadNote);
}

// A download saves the text as it is now: an edit still waiting for its
// pause in typing is read at once. Whether the text as it is now was read.
const isRead = () => state.loadedVersion === keeper.version;
async function readNow() {
  await reload();
  return isRead();
}

ui.download.addEventListener('click', async () => {
  if (formatOf(ui.format.value).codec !== 0) { downloadEncoded(); return; }
  if (!isRead() && !(await readNow())) return;
  const report = state.report;
  if (!state.compiled || !report || !report.ok || report.wavRefusal || render.running || encoded.running) return;
  state.lastDownload = new Promise((resolve) => { finishDownload = resolve; });
  ui.progress.hidden = false;
  ui.cancel.hidden = false;
  renderStarted = performance.now();
  render.start(state.compiled, renderBytes(), report.frames, recordings.renderWorkers(workersFor(report.frames)));
  updateControls();
  ui.cancel.focus();
});

ui.cancel.addEventListener('click', () => {
  if (encoded.running) { cancelEncoded(); return; }
  if (!render.running) return;
  render.cancel();
  endRendering('Cancelled.');
  finishDownload(null);
});

// ---- Saving in a compressed format ----

// The file being written: a file the user picked, written as it grows, or
// the page's memory; its name and how it was begun.
let encodedJob = null;
const encoded = new EncodedRender({
  onProgress(done, total) { showProgress(encodedJob.name, done, total); },
  async onDone(file, frames) {
    const job = encodedJob;
    const seconds = (performance.now() - renderStarted) / 1000;
    const size = `${(file.size / 1e6).toFixed(1)} MB`;
    try {
      if (job.picked) await file.close();
    } catch (error) {
      endRendering(`Write failed in close of ${job.name}: ${error && error.message || error}`);
      finishDownload(null);
      return;
    }
    if (frames < state.report.frames) {
      // Cancelled: the file was ended properly after what was encoded, as
      // the player ends one on a stop signal, and says how much it holds.
      endRendering(`Cancelled: ${job.name} holds the first ${clockText(frames)} of ${clockText(state.report.frames)} (${size}).`);
      finishDownload(null);
      return;
    }
    endRendering(`Saved ${job.name} (${size}, rendered in ${seconds.toFixed(1)} s).`);
    if (job.picked) { finishDownload(null); return; }
    const blob = file.blob(job.format.type);
    saveBlob(blob, job.name);
    finishDownload(blob);
  },
  onError(text) {
    if (encodedJob && encodedJob.picked) encodedJob.file.abort();
    endRendering(text);
    finishDownload(null);
  },
});

async function downloadEncoded() {
  if (!state.compiled || !state.report?.ok || render.running || encoded.running || encodedJob) return;
  const format = formatOf(ui.format.value);
  const name = `out.${format.extension}`;
  state.lastDownload = new Promise((resolve) => { finishDownload = resolve; });
  let file = new MemoryFile(), picked = false;
  try {
    if (canStreamToFile()) {
      const handle = await pickFile(format, name);
      if (!handle) { finishDownload(null); return; }
      file = await PickedFile.open(handle);
      picked = true;
    }
  } catch (error) {
    endRendering(`Can't create ${name}: ${error && error.message || error}`);
    finishDownload(null);
    return;
  }
  // Read after the file is picked: picking must follow the click at once.
  const report = isRead() || (await readNow()) ? state.report : null;
  if (!report?.ok || render.running || encoded.running || encodedJob) {
    if (picked) file.abort();
    finishDownload(null);
    return;
  }
  encodedJob = { format, name, file, picked };
  state.lastDownload.then(() => { encodedJob = null; updateControls(); });
  ui.progress.hidden = false;
  ui.cancel.hidden = false;
  renderStarted = performance.now();
  shownPercent = -1;
  encoded.start(state.compiled, renderBytes(), report.frames, format, file, name);
  updateControls();
  ui.cancel.focus();
}

// A file being written to disk is ended after what is encoded; one in
// memory is dropped, as a WAV is.
function cancelEncoded() {
  if (encodedJob && encodedJob.picked) { encoded.cancel(); return; }
  encoded.abandon();
  endRendering('Cancelled.');
  finishDownload(null);
  ui.download.focus();
}

let codecsFetched = false;
ui.format.addEventListener('change', () => {
  ui.downloadNote.dataset.kind = '';
  updateControls();
  // The encoders are fetched when a compressed format is first chosen, so
  // they are there when the download starts.
  if (formatOf(ui.format.value).codec !== 0 && !codecsFetched) {
    codecsFetched = true;
    Promise.all([import('./codecs.js'), fetch('codecs.wasm')]).catch(() => { codecsFetched = false; });
  }
});

// ---- Starting up ----

function noPicture(note) {
  ui.plotNote.textContent = note;
  ui.plotNote.hidden = false;
}

// The hooks through which the browser test compares what plays with the
// player's file: only in the page built for that test (build_page.mjs sets
// STUDIO_TEST_HOOKS), never in the users' page, which is built without them.
if (STUDIO_TEST_HOOKS) installStudioTest({
  module: () => state.module,
  playback,
  lastPlay: () => state.lastPlay,
  lastDownload: () => state.lastDownload,
});

if (typeof WebAssembly !== 'object') {
  say('This browser has no WebAssembly: the studio cannot read, draw, play or save sessions here, ' +
      'though the text can still be edited.');
  clearMessages(ui.messages, ui.summary, 'The session cannot be read without WebAssembly.');
  noPicture('The picture needs WebAssembly, which this browser lacks.');
  state.module = Promise.reject(new Error('no WebAssembly'));
  state.module.catch(() => {});
} else {
  // Imported only here, so that a browser without WebAssembly still gets
  // the page and the sentence saying what it lacks.
  state.module = import('./engine.js').then((engine) => {
    state.engine = engine;
    return engine.compileStudio('studio.wasm');
  });
  state.module.then((module) => {
    state.compiled = module;
    useEngine(state.engine.newStudioSync(module));
    keeper.useEngine(module, state.engine);
    // Text typed before the engine was there; what the page opens with is read as it opens.
    if (editor.view.state.doc.length > 0) reload();
  }, (error) => {
    say(`The studio's engine could not be loaded (${error.message}): reload the page to try again.`);
    clearMessages(ui.messages, ui.summary, 'The session cannot be read until the engine is loaded.');
    noPicture('The picture appears once the engine is loaded.');
  });
}
if (!hasAudioWorklet())
  say('This browser has no AudioWorklet: Play is not available here, but editing, the picture and Download WAV still work.');
if (typeof Worker !== 'function')
  say('This browser has no Workers: Download WAV is not available here.');

plot.show(null, 0);
choose(null);
openFirst();

if ('serviceWorker' in navigator && window.isSecureContext)
  navigator.serviceWorker.register('sw.js').catch(() => {});
