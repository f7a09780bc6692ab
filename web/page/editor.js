// The session editor: a code editor that draws only the lines in view, so a
// session of a million lines opens and types as quickly as a short one. It
// numbers the lines, keeps the undo history (an opened file or example is
// one step of it), searches, and shows the player's messages on their lines:
// a mark in the gutter, the line tinted, and the message on hovering.

import { EditorState, StateEffect, StateField, RangeSetBuilder, Transaction } from '@codemirror/state';
import {
  EditorView, Decoration, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter,
  drawSelection, highlightSpecialChars,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { searchKeymap, highlightSelectionMatches } from '@codemirror/search';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { StreamLanguage, syntaxHighlighting, HighlightStyle } from '@codemirror/language';
import { tags } from '@lezer/highlight';

// The session format's few parts, for colour only: a comment line, the
// channel and time that start an event line, and the sound that follows.
const sessionLanguage = StreamLanguage.define({
  name: 'session',
  startState: () => ({ field: 0 }),
  token(stream, state) {
    if (stream.sol()) {
      state.field = 0;
      if (stream.match(/^#.*/)) return 'comment';
    }
    if (stream.eatSpace()) return null;
    if (stream.match(/^#.*/)) return 'comment';
    stream.match(/^\S+/);
    state.field++;
    return state.field === 1 ? 'labelName' : state.field === 2 ? 'number' : 'string';
  },
});

const sessionColours = HighlightStyle.define([
  { tag: tags.comment, color: '#5d6b4a', fontStyle: 'italic' },
  { tag: tags.labelName, color: '#1f5f99', fontWeight: '600' },
  { tag: tags.number, color: '#6b4a8a' },
  { tag: tags.string, color: '#1e2328' },
]);

// The lines the messages name, tinted and tagged with their number (which an
// automated check reads back), a refusal outranking a warning.
const setLineMarks = StateEffect.define();
const lineMarks = StateField.define({
  create: () => Decoration.none,
  update(marks, transaction) {
    marks = marks.map(transaction.changes);
    for (const effect of transaction.effects) if (effect.is(setLineMarks)) marks = effect.value;
    return marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});

// Whether a change pasted or dropped text over the whole of a text that
// was there: a new session, no longer the file it replaced.
function pastedOverAll(transaction) {
  if (!transaction.isUserEvent('input.paste') && !transaction.isUserEvent('input.drop')) return false;
  const length = transaction.startState.doc.length;
  let all = false;
  transaction.changes.iterChangedRanges((from, to) => { if (from === 0 && to === length && length > 0) all = true; });
  return all;
}

// What a change did to the text, as flat triples [from, to, inserted, ...]:
// the range it replaced, counted in the text before it, in ascending order,
// and the text put there. Only what changed is made into strings, so that a
// key typed in a long text costs no more than in a short one.
function changeList(changes) {
  const list = [];
  changes.iterChanges((from, to, _fromB, _toB, inserted) => { list.push(from, to, inserted.toString()); });
  return list;
}

export class SessionEditor {
  // parent: the element the editor goes in; labelId: the id of its visible
  // label, its accessible name; onEdit({ replacedAll }): called after each
  // change the user makes (not one made by setting `text`), replacedAll
  // telling whether a paste replaced the whole text; onChanges(changes):
  // called first, with what each such change did as [from, to, inserted,
  // ...] (see changeList), so that a copy of the text elsewhere can follow.
  constructor(parent, { labelId, describedBy, onEdit, onChanges }) {
    this.onEdit = onEdit;
    this.onChanges = onChanges;
    this.settingText = false;
    this.textOf = null;
    this.wholeText = '';
    this.view = new EditorView({
      parent,
      state: EditorState.create({
        doc: '',
        extensions: [
          lineNumbers(),
          lintGutter(),
          highlightActiveLineGutter(),
          highlightSpecialChars(),
          history(),
          drawSelection(),
          highlightActiveLine(),
          highlightSelectionMatches(),
          sessionLanguage,
          syntaxHighlighting(sessionColours),
          lineMarks,
          keymap.of([...defaultKeymap, ...searchKeymap, ...historyKeymap, indentWithTab]),
          EditorView.contentAttributes.of({
            'aria-labelledby': labelId, 'aria-describedby': describedBy, 'aria-multiline': 'true',
            spellcheck: 'false', autocorrect: 'off', autocapitalize: 'off', id: 'session',
          }),
          EditorView.updateListener.of((update) => {
            if (!update.docChanged || this.settingText) return;
            this.onChanges?.(changeList(update.changes));
            this.onEdit?.({ replacedAll: update.transactions.some(pastedOverAll) });
          }),
        ],
      }),
    });
  }

  // The whole text as one string, made once for each version of it. For a
  // long text that takes the page's thread a while: the reading, the keeping
  // and the address work on the keeper's copy instead (keeper.js).
  get text() {
    const doc = this.view.state.doc;
    if (this.textOf !== doc) { this.textOf = doc; this.wholeText = doc.toString(); }
    return this.wholeText;
  }
  get lineCount() { return this.view.state.doc.lines; }

  // Replaces the whole text, as one step that undo takes back.
  set text(value) { this.replace(value, { undoable: true }); }

  // The same, or, with undoable false, as the text the history starts from.
  replace(value, { undoable }) {
    this.settingText = true;
    try {
      this.view.dispatch({
        changes: { from: 0, to: this.view.state.doc.length, insert: value },
        selection: { anchor: 0 },
        scrollIntoView: true,
        userEvent: 'input.replace',
        annotations: undoable ? [] : [Transaction.addToHistory.of(false)],
      });
    } finally {
      this.settingText = false;
    }
  }

  // marks: [{line, kind: 'refused' | 'warning', text}] for the text as it
  // stands; lines past its end are left out.
  mark(marks) {
    const doc = this.view.state.doc;
    const byLine = new Map();
    const diagnostics = [];
    for (const { line, kind, text } of marks) {
      if (!(line > 0 && line <= doc.lines)) continue;
      const { from, to } = doc.line(line);
      diagnostics.push({ from, to, severity: kind === 'refused' ? 'error' : 'warning', message: text.replace(/\n+$/, '') });
      if (byLine.get(line) !== 'refused') byLine.set(line, kind);
    }
    const builder = new RangeSetBuilder();
    for (const line of [...byLine.keys()].sort((a, b) => a - b)) {
      const kind = byLine.get(line) === 'refused' ? 'marked-refused' : 'marked-warning';
      builder.add(doc.line(line).from, doc.line(line).from,
        Decoration.line({ attributes: { class: kind, 'data-line': String(line) } }));
    }
    this.view.dispatch(setDiagnostics(this.view.state, diagnostics), { effects: setLineMarks.of(builder.finish()) });
  }

  // Selects a line, brings it into view and puts the keyboard there.
  goToLine(line) {
    const doc = this.view.state.doc;
    const { from, to } = doc.line(Math.min(Math.max(line, 1), doc.lines));
    this.view.dispatch({ selection: { anchor: from, head: to }, effects: EditorView.scrollIntoView(from, { y: 'center' }) });
    this.view.focus();
  }

  focus() { this.view.focus(); }
}
