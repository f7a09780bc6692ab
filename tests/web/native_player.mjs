// Runs this machine's tono-run on a session text: what it prints and what it
// writes are what the page must show and save.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

// { status, stdout, stderr, wav } of `tono-run [-q] -W -o FILE -` with the
// text on standard input; `wav` is the file's bytes, or null when none was
// written.
export function runNative(player, text, { quiet = false } = {}) {
  const folder = mkdtempSync(path.join(tmpdir(), 'studio-native-'));
  const out = path.join(folder, 'out.wav');
  try {
    const run = spawnSync(player, [...(quiet ? ['-q'] : []), '-W', '-o', out, '-'],
      { input: text, encoding: 'utf8', maxBuffer: 64 << 20 });
    if (run.error) throw new Error(`cannot run ${player}: ${run.error.message}`);
    let wav = null;
    try { wav = readFileSync(out); } catch { /* refused before writing */ }
    return { status: run.status, stdout: run.stdout, stderr: run.stderr, wav };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
