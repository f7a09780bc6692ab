// Starts Debian's chromium headless through puppeteer-core, which comes from
// a node_modules folder outside the source tree (scripts/web_test.sh installs
// it in build/web-test) and downloads no browser of its own.
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

// The browser: $CHROMIUM, or chromium on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch { /* not here */ }
    }
  }
  throw new Error('No chromium on PATH and no CHROMIUM set (scripts/deps.sh web installs it)');
}

async function importPuppeteer(modulesDir) {
  const require = createRequire(path.join(path.resolve(modulesDir), 'resolve-from-here.js'));
  let entry;
  try {
    entry = require.resolve('puppeteer-core');
  } catch {
    throw new Error(`puppeteer-core is not installed in ${modulesDir} (scripts/web_test.sh installs it)`);
  }
  return (await import(pathToFileURL(entry).href)).default;
}

export async function launchChromium(modulesDir) {
  const puppeteer = await importPuppeteer(modulesDir);
  const profile = mkdtempSync(path.join(tmpdir(), 'studio-chromium-'));
  const args = [
    '--disable-gpu', '--no-first-run', '--disable-quic',
    // The machine's network is closed: without these chromium keeps trying
    // to reach its vendor's services.
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // Live playback starts without a click, and runs with no sound card.
    '--autoplay-policy=no-user-gesture-required',
  ];
  // Chromium refuses to start as root with its sandbox on; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile, args,
    protocolTimeout: 300000,
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
