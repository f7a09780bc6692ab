// The player's messages beside the text: the refused line and the warnings,
// each in the player's own words, one list item each, in the player's order.

function plural(n, one, many) { return `${n} ${n === 1 ? one : many}`; }

// Fills the list from a load report and returns the gutter marks it names.
// onChoose(line) is called when a message that names a line is chosen.
export function showMessages(list, summary, report, onChoose) {
  list.replaceChildren();
  const marks = [];
  const add = (kind, text, line) => {
    const item = document.createElement('li');
    item.className = kind === 'refused' ? 'refusal' : 'warning';
    // The player ends its message with a line end; the list item is the text.
    item.textContent = text.replace(/\r?\n+$/, '');
    if (line > 0) {
      item.dataset.line = String(line);
      item.tabIndex = 0;
      item.title = `Go to line ${line}`;
      marks.push({ line, kind, text });
    }
    list.append(item);
  };
  if (report.refusal) add('refused', report.refusal.message, report.refusal.line);
  for (const warning of report.warnings) add('warning', warning.text, warning.line);

  const warnings = report.warnings.length;
  if (report.refusal)
    summary.textContent = (report.refusal.line > 0 ? `Line ${report.refusal.line} is refused` : 'The session is refused') +
      ', so nothing plays until it is mended.' +
      (warnings ? ` ${plural(warnings, 'warning', 'warnings')} as well.` : '');
  else if (warnings)
    summary.textContent = `The session plays, with ${plural(warnings, 'warning', 'warnings')}.`;
  else
    summary.textContent = 'No messages: the session reads cleanly.';

  const choose = (event) => {
    const item = event.target.closest('li[data-line]');
    if (!item) return;
    if (event.type === 'keydown' && event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    onChoose(Number(item.dataset.line));
  };
  list.onclick = choose;
  list.onkeydown = choose;
  return marks;
}

// While the text cannot be read at all (no engine), the list stays empty.
export function clearMessages(list, summary, text) {
  list.replaceChildren();
  summary.textContent = text;
}
