// Keeps the latest session text in this browser, so that a reload or a tab
// closed and opened again finds the work as it was left. IndexedDB holds it,
// which takes a text of many megabytes where the page's small key-value
// storage would refuse it.

const BASE = 'session-studio';
const STORE = 'kept';
const LATEST = 'latest';

let opened = null;
function database() {
  opened ??= new Promise((resolve, reject) => {
    const request = indexedDB.open(BASE, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(STORE);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  return opened;
}

function ask(mode, act) {
  return database().then((base) => new Promise((resolve, reject) => {
    const transaction = base.transaction(STORE, mode);
    const request = act(transaction.objectStore(STORE));
    transaction.oncomplete = () => resolve(request.result);
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error);
  }));
}

// kept: { name, text, edited }, edited telling whether the text differs
// from the file or example it came from.
export const keepLatest = (kept) => ask('readwrite', (store) => store.put(kept, LATEST));

// The text kept last, or null.
export async function latestKept() {
  if (typeof indexedDB === 'undefined') return null;
  const kept = await ask('readonly', (store) => store.get(LATEST));
  return kept && typeof kept.text === 'string' ? kept : null;
}
