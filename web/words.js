// How the page words the orbit work's numbers: as the command does (numbers.js, and the
// orbit core's own rounding), with one word of its own.

import { periods, periodwords } from './numbers.js';
import { core } from './workers.js';

// The page's words where they are not the command's: "at rest", in its sentences, for the
// CSV's "rest".
const ownwords = { [periods.rest]: 'at rest' };

// The words for period p: "period 3", or those for a period that is no cycle.
export const periodtext = p => (p > 0 ? `period ${p}` : ownwords[p] || periodwords[p]);

// v with n decimals (0 to 6), as the command prints it: never -0.000. Only once the orbit
// core is there, as it is for every number that the core's workers have found.
export const places = (v, n) => core().zeroed(v, n).toFixed(n);
