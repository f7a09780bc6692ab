// window.studioTest: small hooks through which an automated browser test
// compares what the studio renders and plays with the player's own file.

import { renderOffline } from './playback.js';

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
    async downloadBytes() {
      const download = studio.lastDownload();
      const blob = download && await download;
      return blob ? blob.arrayBuffer() : null;
    },
  };
}
