// The picked event in a form beside the picture: its time, its kind (tone,
// pulse, a noise colour, silence), whether it slides, and its carrier, beat,
// pulse rate and amplitude, each written back into that event's line as it
// changes; and adding an event at the chosen moment, without typing the
// session's syntax.

import { lineParts, specOf, specParts } from './picture-edit.js';

const NOISES = ['white', 'pink', 'brown'];

export class PointForm {
  // edit: the PictureEdit; view: the editor's view; chosenMs(): the moment
  // chosen in the picture, in the event file's milliseconds.
  constructor(edit, view, chosenMs) {
    this.edit = edit;
    this.view = view;
    this.chosenMs = chosenMs;
    const $ = (id) => document.getElementById(id);
    this.form = $('point-form');
    this.legend = $('point-legend');
    this.fields = {
      ms: $('point-time'), kind: $('point-kind'), slide: $('point-slide'), carrier: $('point-carrier'),
      beat: $('point-beat'), rate: $('point-rate'), amplitude: $('point-amplitude'),
    };
    this.point = null;
    this.form.addEventListener('change', () => this.write());
    this.form.addEventListener('submit', (event) => event.preventDefault());
    $('point-delete').addEventListener('click', () => this.edit.deletePicked());
    $('add-event').addEventListener('click', () => {
      const channel = this.point ? this.point.channel : '1';
      this.edit.add(channel, this.chosenMs(), '200+10/40');
      this.fields.kind.focus();
    });
  }

  // Shows the picked point's line, or hides the form.
  show(point) {
    this.point = point;
    const parts = point && lineParts(this.view.state.doc.line(point.line).text);
    const spec = parts && specParts(parts.spec);
    this.form.hidden = !spec;
    if (!spec) return;
    this.legend.textContent = `Event on line ${point.line}, channel ${point.channel}`;
    const f = this.fields;
    f.ms.value = parts.ms;
    f.kind.value = spec.kind === 'noise' ? spec.colour : spec.kind;
    f.slide.checked = spec.slide;
    f.carrier.value = spec.carrier ?? f.carrier.value ?? '200';
    f.beat.value = spec.beat !== undefined ? String(Number(spec.beat)) : f.beat.value;
    f.rate.value = spec.rate ?? f.rate.value;
    f.amplitude.value = spec.amplitude ?? f.amplitude.value;
    this.showFields();
  }

  // Only the fields the kind has.
  showFields() {
    const kind = this.fields.kind.value;
    for (const label of this.form.querySelectorAll('[data-for]'))
      label.hidden = !label.dataset.for.split(' ').includes(NOISES.includes(kind) ? 'noise' : kind);
  }

  write() {
    if (!this.point) return;
    this.showFields();
    const f = this.fields, kind = f.kind.value;
    const parts = {
      slide: f.slide.checked, kind: NOISES.includes(kind) ? 'noise' : kind, colour: kind,
      carrier: f.carrier.value.trim() || '200', beat: f.beat.value || '0', rate: f.rate.value || '4',
      amplitude: f.amplitude.value || '20',
    };
    this.edit.rewrite(this.point, { ms: Number(f.ms.value) || 0, spec: specOf(parts) });
  }
}
