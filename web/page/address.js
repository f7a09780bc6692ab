// The session carried in the page's address, after the "#", which a browser
// never sends to a server: "#n=NAME&s=TEXT", TEXT being the session's UTF-8
// compressed with raw deflate and written in URL-safe base64. An address so
// made opens the same session in any browser that has the page.

// The longest address offered: the browsers and the places people paste
// addresses into differ, and most carry this much.
export const MOST_ADDRESS_LENGTH = 65536;

async function through(stream, bytes) {
  const piped = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(piped).arrayBuffer());
}

function toBase64Url(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(plain.length);
  for (let i = 0; i < plain.length; i++) bytes[i] = plain.charCodeAt(i);
  return bytes;
}

export const canCarry = () => typeof CompressionStream === 'function' && typeof DecompressionStream === 'function';

// The text in pieces of this many characters, coded and compressed one at a
// time, so that a long text is never coded whole for an address it cannot fit.
const PIECE = 1 << 16;

// The fragment (without "#") that carries `text` under `name`; with `most`,
// null as soon as the compressed text shows that the fragment would be
// longer than `most` characters, before the rest of the text is compressed.
export async function fragmentOf(name, text, most = Infinity) {
  const head = `n=${encodeURIComponent(name)}&s=`;
  // URL-safe base64 without padding: four characters for three bytes.
  const mostPacked = Math.floor((most - head.length) * 3 / 4);
  if (mostPacked < 0) return null;
  let at = 0;
  const pieces = new ReadableStream({
    pull(controller) {
      if (at >= text.length) { controller.close(); return; }
      controller.enqueue(text.slice(at, at + PIECE));
      at += PIECE;
    },
  }, { highWaterMark: 0 });
  const reader = pieces.pipeThrough(new TextEncoderStream()).pipeThrough(new CompressionStream('deflate-raw')).getReader();
  const chunks = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    length += value.length;
    if (length > mostPacked) { await reader.cancel(); return null; }
    chunks.push(value);
  }
  const packed = new Uint8Array(length);
  let offset = 0;
  for (const chunk of chunks) { packed.set(chunk, offset); offset += chunk.length; }
  return head + toBase64Url(packed);
}

// { name, text } of a fragment that carries a session, null for one that
// carries none; a fragment that is damaged throws.
export async function sessionOf(fragment) {
  const fields = new URLSearchParams(fragment.replace(/^#/, ''));
  const packed = fields.get('s');
  if (packed === null) return null;
  const bytes = await through(new DecompressionStream('deflate-raw'), fromBase64Url(packed));
  return { name: fields.get('n') || 'session.txt', text: new TextDecoder('utf-8', { fatal: true }).decode(bytes) };
}
