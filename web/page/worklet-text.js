// UTF-8 TextEncoder and TextDecoder for the audio thread, whose global scope
// has neither: the engine passes the session's text and the player's messages
// through them.  Installed only where they are missing.

class Utf8Encoder {
  get encoding() { return 'utf-8'; }
  encode(text = '') {
    const bytes = [];
    for (const char of String(text)) {
      let code = char.codePointAt(0);
      if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;   // a lone surrogate
      if (code < 0x80) bytes.push(code);
      else if (code < 0x800) bytes.push(0xC0 | code >> 6, 0x80 | code & 63);
      else if (code < 0x10000) bytes.push(0xE0 | code >> 12, 0x80 | code >> 6 & 63, 0x80 | code & 63);
      else bytes.push(0xF0 | code >> 18, 0x80 | code >> 12 & 63, 0x80 | code >> 6 & 63, 0x80 | code & 63);
    }
    return new Uint8Array(bytes);
  }
}

class Utf8Decoder {
  constructor(label = 'utf-8', options = {}) {
    if (!/^\s*(utf-?8|unicode-1-1-utf-8)\s*$/i.test(label)) throw new RangeError(`Unsupported encoding: ${label}`);
    this.ignoreBOM = Boolean(options.ignoreBOM);
  }
  get encoding() { return 'utf-8'; }
  decode(input = new Uint8Array(0)) {
    const bytes = input instanceof Uint8Array ? input
      : ArrayBuffer.isView(input) ? new Uint8Array(input.buffer, input.byteOffset, input.byteLength)
      : new Uint8Array(input);
    let i = 0, text = '';
    if (!this.ignoreBOM && bytes[0] === 0xEF && bytes[1] === 0xBB && bytes[2] === 0xBF) i = 3;
    // The WHATWG decoder: a broken sequence gives one U+FFFD, and the byte
    // that broke it is read again as the start of the next.
    let code = 0, need = 0, low = 0x80, high = 0xBF;
    for (; i < bytes.length; i++) {
      const byte = bytes[i];
      if (need === 0) {
        if (byte < 0x80) text += String.fromCharCode(byte);
        else if (byte >= 0xC2 && byte <= 0xDF) { need = 1; code = byte & 31; }
        else if (byte >= 0xE0 && byte <= 0xEF) {
          if (byte === 0xE0) low = 0xA0;
          if (byte === 0xED) high = 0x9F;
          need = 2; code = byte & 15;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
          if (byte === 0xF0) low = 0x90;
          if (byte === 0xF4) high = 0x8F;
          need = 3; code = byte & 7;
        } else text += '\uFFFD';
        continue;
      }
      if (byte < low || byte > high) {
        text += '\uFFFD';
        need = 0; low = 0x80; high = 0xBF;
        i--;
        continue;
      }
      low = 0x80; high = 0xBF;
      code = code << 6 | byte & 63;
      if (--need === 0) text += String.fromCodePoint(code);
    }
    if (need > 0) text += '\uFFFD';
    return text;
  }
}

if (typeof globalThis.TextEncoder !== 'function') globalThis.TextEncoder = Utf8Encoder;
if (typeof globalThis.TextDecoder !== 'function') globalThis.TextDecoder = Utf8Decoder;
