// The session editor: the text area and the line-number gutter beside it,
// which scrolls with the text and marks the lines that the messages name.

export class SessionEditor {
  constructor(textarea, gutter) {
    this.textarea = textarea;
    this.gutter = gutter;
    this.marks = new Map();   // line → class name
    textarea.addEventListener('scroll', () => this.followScroll());
    textarea.addEventListener('input', () => this.renumber());
    new ResizeObserver(() => this.followScroll()).observe(textarea);
    this.renumber();
  }

  get text() { return this.textarea.value; }

  set text(value) {
    this.textarea.value = value;
    this.textarea.scrollTop = 0;
    this.textarea.scrollLeft = 0;
    this.renumber();
  }

  // One number element a line, added or taken away at the end only, so that
  // typing in a long session rebuilds nothing.
  renumber() {
    let lines = 1;
    const text = this.textarea.value;
    for (let i = text.indexOf('\n'); i !== -1; i = text.indexOf('\n', i + 1)) lines++;
    const numbers = this.gutter.children;
    if (numbers.length < lines) {
      const more = document.createDocumentFragment();
      for (let n = numbers.length + 1; n <= lines; n++) {
        const number = document.createElement('span');
        number.dataset.line = String(n);
        number.textContent = String(n);
        const mark = this.marks.get(n);
        if (mark) number.classList.add(mark);
        more.append(number);
      }
      this.gutter.append(more);
    }
    while (numbers.length > lines) numbers[numbers.length - 1].remove();
    this.followScroll();
  }

  followScroll() { this.gutter.scrollTop = this.textarea.scrollTop; }

  // marks: [{line, kind: 'refused' | 'warning', text}]; a refusal outranks a
  // warning on the same line.
  mark(marks) {
    for (const [line, mark] of this.marks) {
      const number = this.gutter.children[line - 1];
      if (number) { number.classList.remove(mark); number.removeAttribute('title'); }
    }
    this.marks.clear();
    const titles = new Map();
    for (const { line, kind, text } of marks) {
      if (!(line > 0)) continue;
      const mark = kind === 'refused' ? 'marked-refused' : 'marked-warning';
      if (this.marks.get(line) !== 'marked-refused') this.marks.set(line, mark);
      titles.set(line, titles.has(line) ? titles.get(line) + '\n' + text : text);
    }
    for (const [line, mark] of this.marks) {
      const number = this.gutter.children[line - 1];
      if (number) { number.classList.add(mark); number.title = titles.get(line); }
    }
  }

  // Puts the caret at the start of a line and brings the line into view.
  goToLine(line) {
    const text = this.textarea.value;
    let start = 0;
    for (let n = 1; n < line; n++) {
      const end = text.indexOf('\n', start);
      if (end === -1) break;
      start = end + 1;
    }
    let end = text.indexOf('\n', start);
    if (end === -1) end = text.length;
    this.textarea.focus();
    this.textarea.setSelectionRange(start, end);
    const lineHeight = parseFloat(getComputedStyle(this.textarea).lineHeight) || 20;
    const top = (line - 1) * lineHeight;
    const view = this.textarea.clientHeight;
    if (top < this.textarea.scrollTop || top + lineHeight > this.textarea.scrollTop + view)
      this.textarea.scrollTop = Math.max(0, top - view / 3);
    this.followScroll();
  }
}
