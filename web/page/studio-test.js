// window.studioTest: small hooks through which an automated browser test
// compares what the studio renders and plays with the player's own file.

import { renderOffline } from './playback.js';
import { newStudio } from './engine.js';
import { EncodedRender, MemoryFile, formatOf } from './formats.js';

const utf8 = (text) => (typeof text === 'string' ? new TextEncoder().encode(text) : text);

// studio: { module() → Promise<WebAssembly.Module>, playback, lastPlay() →
// Promise<tap> | null, lastDownload() → Promise<Blob|null> | null }
export function installStudioTest(studio) {
  window.studioTest = {
    async offlineFrames(text, fromFrame, frames) {
      return (await renderOffline(await studio.module(), utf8(text), fromFrame, frames)).frames;
    },
    async offlineOutput(text, fromFrame, frames) {
      return (await renderOffline(await studio.module(), utf8(text), fromFrame, frames)).output;
    },
    async liveFrames(text, fromFrame, frames) {
      const tap = await studio.playback.play(await studio.module(), utf8(text), fromFrame, frames);
      const samples = await tap.wait(frames);
      if (studio.playback.tap === tap) studio.playback.stop();
      return samples;
    },
    async lastPlayFrames(frames) {
      const play = studio.lastPlay();
      if (!play) return new ArrayBuffer(0);
      return (await play).wait(frames);
    },
    // A session's file in a compressed format, made in memory as the
    // download makes it, with its options (for FLAC: { serial } for the one
    // codec worker, { pieceFrames, workers } for the pieces): { frames,
    // bytes } with the bytes in base64.
    async encodedFile(text, key, options = {}) {
      const module = await studio.module();
      const probe = await newStudio(module);
      const report = probe.load(utf8(text));
      probe.free();
      if (!report.ok) throw new Error(report.refusal.message);
      const format = formatOf(key);
      const file = new MemoryFile();
      const frames = await new Promise((resolve, reject) => {
        new EncodedRender({ onProgress() {}, onDone: (_, done) => resolve(done), onError: (text) => reject(new Error(text)) })
          .start(module, utf8(text), report.frames, format, file, `out.${format.extension}`, options);
      });
      const bytes = new Uint8Array(await file.blob(format.type).arrayBuffer());
      let binary = '';
      for (let at = 0; at < bytes.length; at += 0x8000) binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
      return { frames, bytes: btoa(binary) };
    },
    async downloadBytes() {
      const download = studio.lastDownload();
      const blob = download && await download;
      return blob ? blob.arrayBuffer() : null;
    },
  };
}
