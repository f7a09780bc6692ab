// Keeps the studio working offline: the page's files are cached when the
// service worker installs, and every request of this site goes to the network
// first (revalidated, so a reload always gets the files as they are now),
// falling back to the cached copy when the network fails or does not answer
// within a few seconds.  A new CACHE name
// drops the old copies.

// Both filled in by the build: a name made from the files' contents, and
// every file of the page but the codec module, which is kept here once a
// compressed format first fetches it.
const CACHE = 'studio-unbuilt';
const FILES = [];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// How long the network may take to answer before the cached copy is given:
// a network that takes the request and never answers must not hang the page.
const NETWORK_WAIT_MS = 4000;

async function networkFirst(request) {
  const cache = await caches.open(CACHE);
  // The wait ends once the answer begins: a large file may take longer to arrive.
  const giveUp = new AbortController();
  const timer = setTimeout(() => giveUp.abort(), NETWORK_WAIT_MS);
  let response;
  try {
    response = await fetch(request.url, { cache: 'no-cache', credentials: 'same-origin', signal: giveUp.signal });
  } catch (error) {
    const cached = await cache.match(request.url, { ignoreSearch: true });
    if (cached) return cached;
    throw error;
  } finally {
    clearTimeout(timer);
  }
  if (response.ok) await cache.put(request.url, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(networkFirst(request));
});
