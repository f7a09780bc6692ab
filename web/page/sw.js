// Keeps the studio working offline: the page's files are cached when the
// service worker installs, and every request of this site goes to the network
// first (revalidated, so a reload always gets the files as they are now),
// falling back to the cached copy when the network fails.  A new CACHE name
// drops the old copies.

const CACHE = 'studio-v1';
const FILES = [
  './', 'index.html', 'style.css', 'app.js', 'clock.js', 'decode.js', 'editor.js', 'messages.js', 'plot.js',
  'playback.js', 'download.js', 'formats.js', 'studio-test.js', 'engine.js', 'player-worklet.js', 'render-worker.js',
  'studio.wasm', 'examples/index.json',
];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
    try {
      const names = await (await fetch('examples/index.json', { cache: 'no-cache' })).json();
      await cache.addAll(names.map((name) => new Request('examples/' + name, { cache: 'no-cache' })));
    } catch { /* the examples are cached as they are fetched */ }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

async function networkFirst(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request.url, { cache: 'no-cache', credentials: 'same-origin' });
    if (response.ok) await cache.put(request.url, response.clone());
    return response;
  } catch (error) {
    const cached = await cache.match(request.url, { ignoreSearch: true });
    if (cached) return cached;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(networkFirst(request));
});
