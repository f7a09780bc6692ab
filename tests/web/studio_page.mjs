// Drives the studio page through its test hooks: sets the session, waits
// for the page to settle, reads what it shows, and brings rendered frames
// back into node as bytes.

import assert from 'node:assert/strict';

// Opens the page (in `browser`, or a context of its own) and waits until
// its hooks and its list of examples are there. The page's questions
// (window.confirm) are answered yes and kept in page.dialogs, unless
// page.answer is set to false.
export async function openStudio(browser, url) {
  const page = await browser.newPage();
  const problems = [];
  page.dialogs = [];
  page.answer = true;
  page.on('dialog', (dialog) => {
    page.dialogs.push(`${dialog.type()}: ${dialog.message()}`);
    (page.answer && dialog.type() !== 'alert' ? dialog.accept() : dialog.dismiss()).catch(() => {});
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    // The browser asks for /favicon.ico of its own accord; the page has none.
    if (message.type() === 'error' && !/\/favicon\.ico$/.test(message.location()?.url ?? '')) {
      problems.push(`console: ${message.text()}`);
    }
  });
  await page.setViewport({ width: 1280, height: 900 });
  await page.evaluateOnNewDocument(probe);
  await page.goto(url, { waitUntil: 'load' });
  await studioReady(page, url, problems);
  page.problems = problems;
  return page;
}

// Runs `body` on a page of its own (openStudio's), after `prepare` when one
// is given, and closes the page. The test fails if the page reported errors;
// when the body fails, what went wrong inside the page, often the reason,
// joins its message.
export async function withStudioPage(browser, url, body, prepare = null) {
  const page = await openStudio(browser, url);
  try {
    if (prepare) await prepare(page);
    await body(page);
    assert.deepEqual(page.problems, [], 'the page reported errors');
  } catch (error) {
    if (page.problems.length > 0) error.message += `\nthe page reported:\n  ${page.problems.join('\n  ')}`;
    throw error;
  } finally {
    await page.close();
  }
}

// Waits until a page just opened or reloaded shows its examples and its
// text has been read.
export async function studioReady(page, url = page.url(), problems = page.problems) {
  await page.waitForFunction(() => window.studioTest &&
    [...document.querySelectorAll('#examples option')].some((option) => option.value.endsWith('.txt')),
    { timeout: 20000 }).catch(() => {
    throw new Error(`the page at ${url} never showed its examples and window.studioTest\n${problems.join('\n')}`);
  });
  await settle(page);
}

// Waits until the page has changed nothing for `quietMs`: the session is
// loaded after a pause in typing, then its messages and picture drawn.
export async function settle(page, quietMs = 1000) {
  await page.evaluate((quiet) => new Promise((resolve, reject) => {
    let last = performance.now();
    const began = last;
    const watch = new MutationObserver(() => { last = performance.now(); });
    watch.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    const look = () => {
      const now = performance.now();
      if (now - last >= quiet) { watch.disconnect(); resolve(); return; }
      if (now - began > 60000) { watch.disconnect(); reject(new Error('the page kept changing for 60 s')); return; }
      setTimeout(look, 50);
    };
    setTimeout(look, 50);
  }), quietMs);
}

// Pastes a whole session over the editor's text, as a user selecting all
// and pasting would.
export async function setSessionText(page, text) {
  await page.$eval('#session', (content, value) => {
    content.focus();
    const range = document.createRange();
    range.selectNodeContents(content);
    const selection = getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    const carried = new DataTransfer();
    carried.setData('text/plain', value);
    content.dispatchEvent(new ClipboardEvent('paste', { clipboardData: carried, bubbles: true, cancelable: true }));
  }, text);
  // The editor draws the lines in view, which after a paste are the last,
  // each line end as a line of its own, whichever it was.
  const lines = text.replace(/\r\n?/g, '\n').split('\n');
  const shown = (lines.length > 100 ? lines.slice(-20) : lines).join('\n');
  await page.waitForFunction((value, whole) => {
    const seen = window.studioProbe.editorText();
    return whole ? seen === value : seen.endsWith(value);
  }, { timeout: 20000 }, shown, lines.length <= 100);
}

// Chooses a bundled example and waits until the editor holds `text`.
export async function chooseExample(page, name, text) {
  await page.select('#examples', name);
  await page.waitForFunction((value) => window.studioProbe.editorText() === value,
    { timeout: 20000 }, text.replace(/\r\n?/g, '\n'));
}

// What the page shows of the loaded session: its messages, the gutter's
// marks, length, peak and the picture's pixels.
export async function snapshot(page) {
  return page.evaluate(() => ({
    text: window.studioProbe.editorText(),
    messages: [...document.querySelectorAll('#messages li')].map((item) => ({
      kind: item.classList.contains('refusal') ? 'refusal' : item.classList.contains('warning') ? 'warning' : 'other',
      line: item.dataset.line ?? null,
      text: item.textContent,
    })),
    marks: window.studioProbe.gutterMarks(),
    length: document.querySelector('#length').textContent,
    peak: document.querySelector('#peak').textContent,
    picture: document.querySelector('#plot').toDataURL(),
  }));
}

// Put in every document the page opens, before its own scripts: the
// gutter's marks read as "N refused" / "N warning", and bytes as base64 to
// carry frames out of the page.
function probe() {
  // The least size of the picture's text as shown on screen, in CSS pixels.
  let leastText = Infinity;
  const fillText = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function (...args) {
    if (this.canvas.id === 'plot') {
      const size = parseFloat(/(\d+(\.\d+)?)px/.exec(this.font)?.[1] ?? 'NaN');
      const box = this.canvas.getBoundingClientRect();
      const { a, b } = this.getTransform();
      const shown = size * Math.hypot(a, b) * box.width / this.canvas.width;
      if (shown < leastText) leastText = shown;
    }
    return fillText.apply(this, args);
  };
  window.studioProbe = {
    leastTextShown: () => leastText,
    // The editor's text as its lines show it: all of a short session's
    // lines are drawn.
    editorText: () => [...document.querySelectorAll('#session .cm-line')].map((line) => line.textContent).join('\n'),
    gutterMarks: () => [...document.querySelectorAll('[data-line]')]
      .filter((element) => !element.closest('#messages'))
      .flatMap((element) => [
        ...(element.classList.contains('marked-refused') ? [`${element.dataset.line} refused`] : []),
        ...(element.classList.contains('marked-warning') ? [`${element.dataset.line} warning`] : []),
      ]),
    toBase64: (buffer) => {
      const bytes = buffer instanceof ArrayBuffer ? new Uint8Array(buffer)
        : new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength);
      let text = '';
      for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
      return btoa(text);
    },
  };
}

// Calls window.studioTest[hook](...args), whose promise gives int16 frames
// as an ArrayBuffer, and returns them as a Buffer.
export async function hookFrames(page, hook, ...args) {
  const encoded = await page.evaluate(async (name, list) => {
    const buffer = await window.studioTest[name](...list);
    if (!(buffer instanceof ArrayBuffer)) throw new Error(`studioTest.${name} gave ${Object.prototype.toString.call(buffer)}, not an ArrayBuffer`);
    return window.studioProbe.toBase64(buffer);
  }, hook, args);
  return Buffer.from(encoded, 'base64');
}

// offlineOutput's two float channels, scaled by 32768 and interleaved as
// int16 frames, which must be the int16 frames the worklet rendered.
export async function offlineOutputFrames(page, text, fromFrame, frames) {
  const encoded = await page.evaluate(async (session, from, count) => {
    const [left, right] = await window.studioTest.offlineOutput(session, from, count);
    const out = new Int16Array(count * 2);
    for (let i = 0; i < count; i++) {
      for (const [side, channel] of [[0, left], [1, right]]) {
        const value = channel[i] * 32768;
        if (!Number.isInteger(value) || value < -32768 || value > 32767) {
          throw new Error(`offlineOutput channel ${side} frame ${from + i} is ${channel[i]}, not an int16 / 32768`);
        }
        out[i * 2 + side] = value;
      }
    }
    return window.studioProbe.toBase64(out.buffer);
  }, text, fromFrame, frames);
  return Buffer.from(encoded, 'base64');
}
