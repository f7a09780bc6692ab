// The studio page: the session text, the player's messages about it, its
// picture, playing it and saving it as out.wav, wired together.

import { clockText, FRAMES_PER_SECOND } from './clock.js';
import { decodeSessionBytes } from './decode.js';
import { SessionEditor } from './editor.js';
import { showMessages, clearMessages } from './messages.js';
import { SessionPlot } from './plot.js';
import { Playback, hasAudioWorklet } from './playback.js';
import { WavRender } from './download.js';
import { InPageReader, SessionReader } from './session-reader.js';
import { installStudioTest } from './studio-test.js';

const RELOAD_DELAY_MS = 150;
const $ = (id) => document.getElementById(id);

const ui = {
  status: $('status'), examples: $('examples'), openFile: $('open-file'), saveText: $('save-text'),
  editorHost: $('session-editor'), editorLabel: $('session-label'), name: $('session-name'),
  messages: $('messages'), summary: $('message-summary'),
  play: $('play'), stop: $('stop'), position: $('position'), length: $('length'), peak: $('peak'),
  plot: $('plot'), cursor: $('plot-cursor'), plotNote: $('plot-note'),
  download: $('download'), cancel: $('cancel-download'), progress: $('render-progress'), downloadNote: $('download-note'),
  veil: $('drop-veil'), studio: document.querySelector('.studio'), wide: $('wide-picture'),
};

const state = {
  module: null,          // Promise<WebAssembly.Module>
  compiled: null,        // the module, once compiled
  name: 'session.txt',   // the session's file name, the picture's title
  bytes: null,           // an opened file's bytes, until the text is edited
  report: null,          // the last load's report
  loads: 0,              // counts loads, so that a late one is dropped
  lastPlay: null,        // Promise<tap> of the play started last
  lastDownload: null,    // Promise<Blob|null> of the download started last
  engine: null,          // the engine module, imported once WebAssembly is known to be there
  reader: null,          // the SessionReader that loads the text off the page's thread
  chosenFrame: null,
};

const editor = new SessionEditor(ui.editorHost, {
  labelId: 'session-label', describedBy: 'message-summary', onEdit: textEdited,
});
ui.editorLabel.addEventListener('click', () => editor.focus());
const plot = new SessionPlot(ui.plot, ui.cursor);
const lacks = [];

// The session's bytes as the engine reads them: the opened file's own, or
// the text area's text in UTF-8.
const sessionBytes = () => state.bytes || new TextEncoder().encode(editor.text);

function say(sentence) { lacks.push(sentence); ui.status.textContent = lacks.join(' '); }

// ---- Loading the text as the player would ----

let reloadTimer = 0;
function scheduleReload() {
  clearTimeout(reloadTimer);
  reloadTimer = setTimeout(reload, RELOAD_DELAY_MS);
}

async function reload() {
  clearTimeout(reloadTimer);
  const load = ++state.loads;
  if (!state.reader) return;
  let answer;
  try {
    answer = await state.reader.read(sessionBytes(), state.name);
  } catch (error) {
    if (load === state.loads) ui.summary.textContent = `The session could not be read: ${error.message}`;
    return;
  }
  if (answer === null || load !== state.loads) return;
  showReport(answer.report, answer.picture);
  if (answer.pictureFault) {
    console.warn('No picture:', answer.pictureFault);
    noPicture(`The picture cannot be drawn here (${answer.pictureFault}); playing and saving still work.`);
  }
}

function showReport(report, picture) {
  state.report = report;
  editor.mark(showMessages(ui.messages, ui.summary, report, (line) => editor.goToLine(line)));
  if (report.ok) {
    ui.length.textContent = report.lengthText;
    ui.peak.textContent = `${Math.round(report.peak * 100)} %`;
  } else {
    ui.length.textContent = '–';
    ui.peak.textContent = '–';
  }
  if (state.chosenFrame !== null && (!report.ok || state.chosenFrame >= report.frames)) choose(null);
  plot.show(picture, report.ok ? report.frames : 0);
  ui.plot.setAttribute('aria-valuemax', String(report.ok ? Math.round(report.frames / FRAMES_PER_SECOND) : 0));
  ui.plotNote.hidden = report.ok;
  ui.plotNote.textContent = report.ok ? ''
    : report.refusal.line > 0 ? `Line ${report.refusal.line} is refused: mend it to see and hear the session.`
    : 'The session is refused: see the message beside the text.';
  updateControls();
}

function updateControls() {
  const report = state.report;
  const ready = Boolean(state.compiled && report && report.ok);
  ui.play.disabled = !ready || !hasAudioWorklet();
  ui.stop.disabled = !playback.playing;
  const rendering = render.running;
  ui.download.disabled = !ready || Boolean(report.wavRefusal) || rendering || typeof Worker !== 'function';
  if (!rendering) {
    ui.downloadNote.classList.toggle('refused', Boolean(ready && report.wavRefusal));
    if (ready && report.wavRefusal) ui.downloadNote.textContent = report.wavRefusal;
    else if (ui.downloadNote.dataset.kind !== 'result') ui.downloadNote.textContent = '';
  }
}

// ---- Opening files and examples ----

function openBytes(name, bytes) {
  state.name = name;
  state.bytes = bytes;
  ui.name.textContent = name;
  editor.text = decodeSessionBytes(bytes);
  ui.downloadNote.dataset.kind = '';
  reload();
}

async function openFile(file) {
  if (!file) return;
  try {
    openBytes(file.name, new Uint8Array(await file.arrayBuffer()));
    ui.examples.value = '';
  } catch {
    ui.summary.textContent = `Can't read the file ${file.name}.`;
  }
}

async function openExample(name) {
  if (!name) return;
  try {
    const response = await fetch('examples/' + encodeURIComponent(name));
    if (!response.ok) throw new Error(response.statusText);
    openBytes(name, new Uint8Array(await response.arrayBuffer()));
  } catch {
    ui.summary.textContent = `Can't fetch the example ${name}.`;
  }
}

async function listExamples() {
  try {
    const response = await fetch('examples/index.json');
    const names = await response.json();
    for (const name of names) ui.examples.append(new Option(name, name));
    const first = names.includes('quick-start.txt') ? 'quick-start.txt' : names[0];
    if (first && !editor.text) { ui.examples.value = first; await openExample(first); }
  } catch {
    ui.examples.disabled = true;
  }
}

ui.examples.addEventListener('change', () => openExample(ui.examples.value));
ui.openFile.addEventListener('change', () => { openFile(ui.openFile.files[0]); ui.openFile.value = ''; });
function textEdited() {
  state.bytes = null;
  ui.name.textContent = `${state.name} (edited)`;
  ui.downloadNote.dataset.kind = '';
  scheduleReload();
}

ui.saveText.addEventListener('click', () => {
  const name = /\.[^.]+$/.test(state.name) ? state.name : state.name + '.txt';
  saveBlob(new Blob([editor.text], { type: 'text/plain;charset=utf-8' }), name);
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
  openFile(event.dataTransfer.files[0]);
});

// ---- Playing ----

const playback = new Playback({
  onStart(frame) { showPosition(frame); updateControls(); },
  onPosition(frame) { showPosition(frame); },
  onEnd() { plot.setCursor(null); updateControls(); },
  onError(text) { ui.summary.textContent = text; },
});

function showPosition(frame) {
  ui.position.textContent = clockText(frame);
  plot.setCursor(frame);
}

async function playFrom(frame) {
  if (!state.compiled || !state.report || !state.report.ok || !hasAudioWorklet()) return;
  const play = playback.play(state.compiled, sessionBytes(), frame);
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
ui.stop.addEventListener('click', () => playback.stop());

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
    ui.plot.setAttribute('aria-valuenow', String(Math.round(frame / FRAMES_PER_SECOND)));
    ui.plot.setAttribute('aria-valuetext', clockText(frame));
  }
}

ui.plot.addEventListener('click', (event) => {
  if (!plot.picture || !state.report || !state.report.ok) return;
  const frame = plot.frameAt(plot.pictureX(event.clientX));
  choose(frame);
  playFrom(frame);
});

ui.plot.addEventListener('pointermove', (event) => {
  if (!plot.picture) return;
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
const render = new WavRender({
  onProgress(done, total) {
    // Shown a whole percent at a time: the chunks come by the thousand.
    const percent = Math.floor(done * 100 / total);
    if (done !== 0 && percent === shownPercent) return;
    shownPercent = percent;
    ui.progress.max = total;
    ui.progress.value = done;
    ui.downloadNote.textContent = `Rendering out.wav: ${percent} %`;
  },
  onDone(blob) {
    const seconds = (performance.now() - renderStarted) / 1000;
    endRendering(`Saved out.wav (${(blob.size / 1048576).toFixed(1)} MB, rendered in ${seconds.toFixed(1)} s).`);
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
}

ui.download.addEventListener('click', () => {
  const report = state.report;
  if (!state.compiled || !report || !report.ok || report.wavRefusal || render.running) return;
  state.lastDownload = new Promise((resolve) => { finishDownload = resolve; });
  ui.progress.hidden = false;
  ui.cancel.hidden = false;
  renderStarted = performance.now();
  render.start(state.compiled, sessionBytes(), report.frames);
  updateControls();
  ui.cancel.focus();
});

ui.cancel.addEventListener('click', () => {
  if (!render.running) return;
  render.cancel();
  endRendering('Cancelled.');
  finishDownload(null);
  ui.download.focus();
});

// ---- Starting up ----

function noPicture(note) {
  ui.plotNote.textContent = note;
  ui.plotNote.hidden = false;
}

installStudioTest({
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
    state.reader = typeof Worker === 'function' ? new SessionReader(module) : new InPageReader(module, state.engine);
    reload();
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
listExamples();

if ('serviceWorker' in navigator && window.isSecureContext)
  navigator.serviceWorker.register('sw.js').catch(() => {});
