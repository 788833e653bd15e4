// The pointer shapes behind the gauges' cursor numbers (vocabulary.js,
// served by the host): raise a value, lower it, press a button, switch or
// lever. Raise and lower get a drawn cursor (a plus or a minus with an
// arrow, as a knob's halves turn), with the nearest system shape behind it
// for browsers that cannot draw one.

import { CURSORS as CURSOR } from './vocabulary.js';

function drawn(svg, fallback) {
  return `url("data:image/svg+xml,${encodeURIComponent(svg)}") 12 12, ${fallback}`;
}

const ring = "<circle cx='12' cy='12' r='7.5' fill='#14181d' stroke='#f4f6f8' stroke-width='1.6'/>";
const bar = "<path d='M8.5 12h7' stroke='#ffc44d' stroke-width='2.4' stroke-linecap='round'/>";
const post = "<path d='M12 8.5v7' stroke='#ffc44d' stroke-width='2.4' stroke-linecap='round'/>";
const svg = (body) => `<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'>${body}</svg>`;

export const CURSORS = {
  [CURSOR.RAISE]: drawn(svg(`<path d='M12 0l4 4h-8z' fill='#f4f6f8'/>${ring}${bar}${post}`), 'n-resize'),
  [CURSOR.LOWER]: drawn(svg(`<path d='M12 24l4-4h-8z' fill='#f4f6f8'/>${ring}${bar}`), 's-resize'),
  [CURSOR.PUSH]: 'pointer',
};

// The CSS cursor over an area; areas with only a help text keep the arrow.
export function cursorFor(area) {
  if (!area || area.child < 0) return 'default';
  return CURSORS[area.cursor] ?? 'pointer';
}
