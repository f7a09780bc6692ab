// "New session": a session written from a few answers (what it is for, its
// length, the carrier, the beat at its start and end and how it moves
// between them, a bed of noise, the fades), commented so that the text
// itself shows how the format works.

// The purposes offered, each with the beat range customarily used for it
// and the answers it starts from. These are customs, not claims about what
// a beat does to anyone.
export const PURPOSES = {
  sleep: { title: 'Sleep', range: 'delta, about 0.5 to 4 Hz', minutes: 45, start: 8, end: 2, motion: 'slide', bed: 'brown' },
  nap: { title: 'A nap', range: 'theta, about 4 to 8 Hz', minutes: 20, start: 10, end: 5, motion: 'slide', bed: 'pink' },
  meditation: { title: 'Meditation', range: 'theta to low alpha, about 4 to 10 Hz', minutes: 30, start: 10, end: 6, motion: 'steps', bed: 'none' },
  focus: { title: 'Focus', range: 'low beta, about 12 to 20 Hz', minutes: 25, start: 10, end: 15, motion: 'slide', bed: 'none' },
  relaxation: { title: 'Relaxation', range: 'alpha, about 8 to 12 Hz', minutes: 15, start: 12, end: 9, motion: 'slide', bed: 'pink' },
};

const BEAT_AMPLITUDE = 40;
const BED_AMPLITUDE = { pink: 25, white: 15, brown: 25 };
const STEPS = 4;
const STEP_SLIDE_MS = 10000;

const number = (value) => String(Math.round(value * 100) / 100);
const clock = (ms) => {
  const seconds = Math.round(ms / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
};

// answers: { purpose, minutes, carrier, start, end, motion: 'slide' | 'steps'
// | 'hold', bed: 'none' | 'pink' | 'white' | 'brown', fadeIn, fadeOut }, the
// fades in seconds. Returns the session's text.
export function sessionText(answers) {
  const purpose = PURPOSES[answers.purpose] ?? PURPOSES.relaxation;
  const total = Math.round(answers.minutes * 60000);
  const fadeIn = Math.round(answers.fadeIn * 1000), fadeOut = Math.round(answers.fadeOut * 1000);
  const from = Math.min(fadeIn, total), until = Math.max(from, total - fadeOut);
  const carrier = number(answers.carrier);
  const end = answers.motion === 'hold' ? answers.start : answers.end;
  const spec = (beat) => `${carrier}+${number(beat)}/${BEAT_AMPLITUDE}`;
  const lines = [
    `# ${purpose.title}: ${number(answers.minutes)} minutes, written by the studio's "New session".`,
    '#',
    `# Beats for ${purpose.title.toLowerCase()} are customarily ${purpose.range}:`,
    '# a custom to start from and adjust by ear, not a claim of what a beat does.',
    '# Listen with headphones: each ear must hear its own tone.',
    '#',
    '# Each line that is not a comment is one event: <channel> <time in ms> <spec>.',
    `# A spec such as ${spec(answers.start)} is a ${carrier} Hz carrier beating at ${number(answers.start)} Hz`,
    `# (each ear ${number(answers.start / 2)} Hz to one side of ${carrier} Hz) at ${BEAT_AMPLITUDE} % of full scale.`,
    '# A leading "~" slides: the channel moves smoothly from its previous event',
    "# to this one, arriving at this event's time. \"-\" is silence. Every",
    '# channel starts silent, so a first "~" fades in from the very start.',
    '',
    `# Channel 1, the beat, fades in by ${clock(from)} at ${number(answers.start)} Hz...`,
    `1 ${from} ~${spec(answers.start)}`,
  ];
  if (answers.motion === 'steps' && until > from) {
    lines.push(`# ...then moves to ${number(end)} Hz in ${STEPS} steps, each held, with a ${STEP_SLIDE_MS / 1000}-second slide between...`);
    for (let step = 1; step <= STEPS; step++) {
      const at = Math.round(from + (until - from) * step / STEPS);
      const beat = answers.start + (end - answers.start) * step / STEPS;
      const previous = answers.start + (end - answers.start) * (step - 1) / STEPS;
      const slideFrom = Math.max(from, at - STEP_SLIDE_MS);
      if (slideFrom > from) lines.push(`1 ${slideFrom} ${spec(previous)}`);
      lines.push(`1 ${at} ~${spec(beat)}`);
    }
  } else if (answers.motion === 'slide' && until > from) {
    lines.push(`# ...then slides to ${number(end)} Hz, arriving at ${clock(until)}...`);
    lines.push(`1 ${until} ~${spec(end)}`);
  } else {
    lines.push(`# ...and holds it until ${clock(until)}...`);
    lines.push(`1 ${until} ${spec(end)}`);
  }
  lines.push(`# ...and fades out, silent at ${clock(total)}.`, `1 ${total} ~-`);
  if (answers.bed !== 'none' && BED_AMPLITUDE[answers.bed]) {
    const bed = `${answers.bed}/${BED_AMPLITUDE[answers.bed]}`;
    lines.push('',
      `# Channel 2, a bed of ${answers.bed} noise at ${BED_AMPLITUDE[answers.bed]} %, fading in and out with the beat.`,
      '# A noise sounds quieter than a tone of the same amplitude.',
      `2 ${from} ~${bed}`, `2 ${until} ${bed}`, `2 ${total} ~-`);
  }
  return lines.join('\n') + '\n';
}
