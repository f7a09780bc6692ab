// Builds the studio page's scripts into its folder of static files: the page
// (app.js), its Workers and its audio worklet, each one file with the editor
// and the engine's JavaScript folded in; then the service worker, given the
// list of every file of the folder to keep for working offline, under a cache
// name made from their contents, so that a changed page drops the old copies.
//
//   node build_page.mjs --sources web/page --out build/web --modules NODE_MODULES [--test-out DIR]
//
// With --test-out, DIR gets the same page with the browser test's hooks
// (window.studioTest) in it as well; the page in --out never has them.
//
// NODE_MODULES holds the packages of web/package-lock.json (scripts/web.sh
// installs them with npm ci). The folder already holds the page's other
// files, the module and the examples (assemble_page.cmake puts them there).
import { createHash } from 'node:crypto';
import { createRequire } from 'node:module';
import { cpSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { pathToFileURL } from 'node:url';

const { values: options } = parseArgs({
  options: {
    sources: { type: 'string' }, out: { type: 'string' }, modules: { type: 'string' }, 'test-out': { type: 'string' },
  },
});
for (const name of ['sources', 'out', 'modules'])
  if (!options[name]) { console.error(`usage: build_page.mjs --sources DIR --out DIR --modules NODE_MODULES (no --${name})`); process.exit(2); }

const modules = path.resolve(options.modules);
const require = createRequire(path.join(modules, 'resolve-from-here.js'));
const esbuild = (await import(pathToFileURL(require.resolve('esbuild')).href)).default;

// The scripts the browser starts; every other script of the page is a module
// that one of them imports.
const ENTRIES = ['app.js', 'keeper-worker.js', 'load-worker.js', 'render-worker.js', 'player-worklet.js', 'codec-worker.js',
  'codec-render-worker.js', 'flac-piece-worker.js', 'flac-join-worker.js', 'recording-worker.js'];
// The codec module's loader, which emscripten makes beside codecs.wasm: the
// codec Worker imports it as a file of its own, fetched only when a
// compressed format is first chosen.
const EXTERNAL = ['./codecs.js'];
// Left out of what the service worker fetches when it installs, so that the
// first visit loads no encoder; it keeps them once they are first used.
const FETCHED_WHEN_USED = new Set(['codecs.js', 'codecs.wasm']);

async function build(out, hooks) {
  await esbuild.build({
    entryPoints: ENTRIES.map((name) => path.join(options.sources, name)),
    outdir: out,
    bundle: true,
    format: 'esm',
    target: ['es2022'],
    minify: true,
    legalComments: 'eof',
    nodePaths: [modules],
    external: EXTERNAL,
    define: { STUDIO_TEST_HOOKS: String(hooks) },
    logLevel: 'warning',
  });

  const kept = filesIn(out).filter((name) => name !== 'sw.js');
  const digest = createHash('sha256');
  for (const name of kept) digest.update(name).update('\0').update(readFileSync(path.join(out, name)));

  const worker = readFileSync(path.join(options.sources, 'sw.js'), 'utf8');
  const marker = /^const CACHE = .*;\nconst FILES = .*;$/m;
  if (!marker.test(worker)) throw new Error('sw.js has no "const CACHE = ...; const FILES = ...;" lines to fill in');
  writeFileSync(path.join(out, 'sw.js'), worker.replace(marker,
    `const CACHE = ${JSON.stringify('studio-' + digest.digest('hex').slice(0, 16))};\n` +
    `const FILES = ${JSON.stringify(['./', ...kept.filter((name) => !FETCHED_WHEN_USED.has(name))])};`));
}

function filesIn(folder, prefix = '') {
  return readdirSync(folder).sort().flatMap((name) => {
    const full = path.join(folder, name);
    return statSync(full).isDirectory() ? filesIn(full, `${prefix}${name}/`) : [`${prefix}${name}`];
  });
}

if (options['test-out']) {
  // The other files as they are in the users' page, before its scripts are built.
  rmSync(options['test-out'], { recursive: true, force: true });
  cpSync(options.out, options['test-out'], { recursive: true });
  await build(options['test-out'], true);
}
await build(options.out, false);
