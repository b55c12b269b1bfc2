// The orbit diagram under the picture (#orbits): for each of its 800 pixel columns a c,
// the maxima of x that c's orbit reaches, computed by the orbit core in workers
// (orbitwork.js) and drawn as they come; and, for the c on the picture, its return map
// (#returnmap), period (#period) and largest Lyapunov exponent (#lyapunov). Column k of
// the range from...to is c = from + (k + 0.5) (to - from) / 800, as roessler-orbits
// --columns 800 --from ... --to ... has it. Start reading at showrange().

import { compile } from './compile.js';

const $ = id => document.getElementById(id);
const strip = $('orbits'), pen = strip.getContext('2d');
const mapcanvas = $('returnmap'), mappen = mapcanvas.getContext('2d');

export const columns = 800;    // one for each pixel of the canvas's width
export const whole = [2, 20];  // the range the strip starts with
const chains = 64;             // the columns' chains, four to a worker's piece
const lanes = 4;               // chains in a piece, as the core steps them side by side
// Maxima in each column: enough for its period (the last 64 tell it) and for the strip's
// 180 rows, a third of the command's picture; the command takes 100.
const percolumn = 64;
const areah = 180;             // rows of the plot; the axis of c is below them
const grey = '#808080';

// For the tests and the benchmark: each strip's range, and when it started, when its
// first column came and when it was complete.
export const record = [];

let from = whole[0], to = whole[1];
let xtop = 45;         // the top of the plot, in x
let image = null;      // the plot, as the columns have come
let periods = [];      // each column's period (0 for chaotic), undefined until it comes
let filled = 0;        // columns come
let generation = 0;    // of the strip's range: a worker's answer for an older one is dropped
let marked = null;     // the c on the picture
let hovered = -1;      // the column under the pointer

// The workers. The page's own thread draws the picture: there is a worker for every other
// core, and the rest of the cores are used while no picture is drawn. The first picture
// is drawn while the browser is still busy with the page on another core: until the
// program first stops drawing, there are workers only for the cores beyond two.
let compiled = null;
let loading = false;      // the orbit core is being fetched and compiled
const pool = [];
const cores = navigator.hardwareConcurrency || 2;
const base = Math.max(1, cores - 1);
const early = Math.max(0, cores - 2);
const most = Math.max(base, Math.min(cores, 8));
let quiet = false;        // no picture is being drawn now
let first = true;         // the program has not yet stopped drawing: its first picture is to come
let pieces = [];          // the strip's pieces still to hand out, in order
let explainwanted = null; // the c whose explanation is still to be asked for
let explaining = null;    // the c being explained, or explained
let broken = null;        // why the workers could not start

function hire() {
  const w = new Worker('orbitwork.js');
  const me = { w, job: null };
  w.onmessage = e => heard(me, e.data);
  w.onerror = e => fail(e.message || 'a worker failed');
  w.postMessage(compiled);
  pool.push(me);
  return me;
}

function fail(why) {
  broken = why;
  strip.setAttribute('aria-busy', 'false');
  $('stripnote').textContent = 'The orbit diagram could not be computed here: ' + why;
  for (const id of ['period', 'lyapunov', 'settled']) $(id).textContent = '';
  $('explain').setAttribute('aria-busy', 'false');
}

// Gives every free worker the next job: the explanation of the current c first, unless
// a lone worker has the strip to fill in, which a newcomer sees first. The orbit core is
// fetched when the first worker is wanted.
function dispatch() {
  if (broken) return;
  const wanted = quiet ? most : first ? early : base;
  if (!wanted) return;
  if (!compiled) {
    if (!loading) compile('orbits.wasm').then(m => { compiled = m; dispatch(); }, e => fail(e.message));
    loading = true;
    return;
  }
  while (pool.length < wanted) hire();
  for (let i = 0; i < pool.length; i++) {
    const me = pool[i];
    if (me.job) continue;
    if (explainwanted !== null && (pool.length > 1 || !pieces.length)) {
      me.job = { c: explainwanted };
      explaining = explainwanted;
      explainwanted = null;
    } else if (pieces.length && i < wanted) {
      me.job = { id: generation, from, to, n: columns, chains, j: pieces.shift(), m: percolumn };
    } else {
      continue;
    }
    me.w.postMessage(me.job);
  }
}

function heard(me, m) {
  if (m.error) return fail(m.error);
  if (m.k !== undefined) {
    if (m.id === generation) column(m.k, m.xm, m.period);
    return;
  }
  if (m.done || m.map) me.job = null;
  if (m.map && m.c === explaining) explained(m);
  dispatch();
}

// The order the pieces are handed out in: spread across the strip, so that it fills in
// everywhere at once.
function order() {
  const n = chains / lanes, bits = Math.log2(n);
  const rev = i => parseInt(i.toString(2).padStart(bits, '0').split('').reverse().join(''), 2);
  return Array.from({ length: n }, (_, i) => rev(i) * lanes);
}

// Shows the diagram of from...to, computing it afresh.
export function showrange(a, b) {
  from = a, to = b;
  generation++;
  xtop = 5 * Math.ceil(2.1 * to / 5); // the maxima stay below 2.05 c
  image = pen.createImageData(columns, areah);
  periods = new Array(columns);
  filled = 0;
  record.push({ from, to, start: performance.now(), first: null, end: null });
  strip.setAttribute('aria-busy', broken ? 'false' : 'true');
  pieces = order();
  // a worker at a piece of the old range is let go: a new one starts at once
  for (let i = pool.length - 1; i >= 0; i--)
    if (pool[i].job && pool[i].job.j !== undefined) {
      pool[i].w.terminate();
      pool.splice(i, 1);
    }
  draw();
  dispatch();
}

// A column has come: its maxima in the look of roessler-orbits' picture, a pixel the
// brighter the more of them it holds, coloured by its height as the attractor is.
function column(k, xm, period) {
  const hits = new Uint16Array(areah);
  for (const x of xm) {
    const v = Math.floor(x / xtop * areah);
    if (v >= 0 && v < areah) hits[v]++;
  }
  for (let v = 0; v < areah; v++) {
    if (!hits[v]) continue;
    const share = hits[v] / percolumn;
    const f = 0.2 + 0.8 * Math.log1p(99 * Math.min(share, 1)) / Math.log(100);
    const height = (v + 1) / areah * 255;
    const g = Math.max(0, 255 - height), b = Math.max(0, 255 - 5 * height);
    const i = ((areah - 1 - v) * columns + k) * 4;
    image.data[i] = Math.round(255 * f);
    image.data[i + 1] = Math.round(g * f);
    image.data[i + 2] = Math.round(b * f);
    image.data[i + 3] = 255;
  }
  const now = record[record.length - 1];
  if (now.first === null) now.first = performance.now();
  if (periods[k] === undefined) filled++;
  periods[k] = period;
  if (filled === columns) {
    strip.setAttribute('aria-busy', 'false');
    now.end = performance.now();
    draw();
  } else {
    later();
  }
}

let scheduled = false;
function later() {
  if (scheduled) return;
  scheduled = true;
  requestAnimationFrame(() => { scheduled = false; draw(); });
}

// Column k's c, and the column of c (-1 outside the strip).
export const cof = k => from + (k + 0.5) * (to - from) / columns;
const colof = c => { const k = Math.floor((c - from) / (to - from) * columns); return k >= 0 && k < columns ? k : -1; };

// Steps for the axis of c: 1, 2 or 5 times a power of ten, some six across the strip.
function cstep() {
  const raw = (to - from) / 6, p = 10 ** Math.floor(Math.log10(raw));
  return [1, 2, 5, 10].map(m => m * p).find(s => s >= raw);
}

let band = null; // the columns a Shift-drag has spanned so far, [where it began, where it is]
const spanned = () => band[0] <= band[1] ? band : [band[1], band[0]]; // left, right

function draw() {
  pen.fillStyle = '#000';
  pen.fillRect(0, 0, strip.width, strip.height);
  if (image) pen.putImageData(image, 0, 0);
  pen.fillStyle = grey;
  pen.fillRect(0, areah, columns, 1);
  pen.font = '11px sans-serif';
  pen.textBaseline = 'top';
  const step = cstep(), decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
  for (let c = Math.ceil(from / step) * step; c <= to + 1e-9 * step; c += step) {
    const x = (c - from) / (to - from) * columns;
    pen.fillRect(Math.floor(x), areah + 1, 1, 3);
    const label = c.toFixed(decimals), w = pen.measureText(label).width;
    pen.fillText(label, Math.min(Math.max(x - w / 2, 1), columns - w - 1), areah + 5);
  }
  if (band) {
    pen.fillStyle = 'rgba(150, 200, 255, 0.25)';
    const [a, b] = spanned();
    pen.fillRect(a, 0, b - a + 1, areah);
  }
  const k = marked === null ? -1 : colof(marked);
  if (k >= 0) { // a faint line over the column, and a mark on the axis
    pen.fillStyle = 'rgba(160, 220, 255, 0.35)';
    pen.fillRect(k, 0, 1, areah);
    pen.fillStyle = '#9cf';
    pen.beginPath();
    pen.moveTo(k + 0.5, areah + 1);
    pen.lineTo(k - 4.5, areah + 9);
    pen.lineTo(k + 5.5, areah + 9);
    pen.fill();
  }
}

const periodtext = p => p === 0 ? 'chaotic' : 'period ' + p;

// The pointer's column, in the canvas's own pixels whatever its size on screen.
function under(e) {
  const box = strip.getBoundingClientRect();
  const k = Math.floor((e.clientX - box.left) / box.width * columns);
  return Math.min(columns - 1, Math.max(0, k));
}

function hover(k) {
  hovered = k;
  const out = $('hover');
  if (k < 0) {
    out.textContent = '';
    return;
  }
  const p = periods[k];
  out.textContent = `c = ${cof(k)}: ${p === undefined ? 'not computed yet' : periodtext(p)}`; // the c a click gives
}

// Marks c on the strip and explains it under the strip.
export function mark(c) {
  marked = c;
  draw();
  if (broken || (c === explaining && explainwanted === null)) return;
  explainwanted = c;
  $('period').textContent = '…';
  $('lyapunov').textContent = '…';
  $('lyapunov').removeAttribute('data-value');
  $('settled').textContent = '';
  $('explain').setAttribute('aria-busy', 'true');
  dispatch();
}

// What the worker found for c: its period, exponent as it settled, and its return map.
function explained({ c, period, lyap, half, map }) {
  if (c !== marked) return;
  const three = v => (Math.abs(v) < 0.0005 ? 0 : v).toFixed(3); // never -0.000
  $('period').textContent = periodtext(period);
  $('lyapunov').textContent = three(lyap);
  $('lyapunov').dataset.value = String(lyap);
  $('settled').textContent = `(${three(half)} after half the run of 20000, ${three(lyap)} after all of it)`;
  $('explain').setAttribute('aria-busy', 'false');
  returnmap(map);
}

// Each maximum of x against the one before it, with the diagonal where a cycle of one
// turn would sit.
function returnmap(xm) {
  const w = mapcanvas.width, hgt = mapcanvas.height, pad = 6;
  let lo = Infinity, hi = -Infinity;
  for (const x of xm) lo = Math.min(lo, x), hi = Math.max(hi, x);
  const span = Math.max(hi - lo, 1e-3 * Math.max(1, Math.abs(hi)));
  lo -= 0.08 * span, hi += 0.08 * span;
  const px = x => pad + (x - lo) / (hi - lo) * (w - 2 * pad);
  const py = x => hgt - pad - (x - lo) / (hi - lo) * (hgt - 2 * pad);
  mappen.fillStyle = '#000';
  mappen.fillRect(0, 0, w, hgt);
  mappen.strokeStyle = grey;
  mappen.strokeRect(0.5, 0.5, w - 1, hgt - 1);
  mappen.beginPath();
  mappen.moveTo(px(lo), py(lo));
  mappen.lineTo(px(hi), py(hi));
  mappen.stroke();
  mappen.fillStyle = '#ff8050';
  for (let i = 1; i < xm.length; i++) mappen.fillRect(Math.round(px(xm[i - 1])) - 1, Math.round(py(xm[i])) - 1, 3, 3);
}

// Whether pictures are being drawn: the cores beyond the workers' own are used only while not.
export function busy(drawing) {
  quiet = !drawing;
  if (!drawing) first = false;
  dispatch();
}

// Starts the strip: onpick(c) is called with the text of a column's c on a click, a drag
// or a touch; onzoom(from, to) when a Shift-drag spans columns.
export function startstrip(onpick, onzoom, a = whole[0], b = whole[1]) {
  let mode = null; // 'pick' or 'zoom' while a pointer is down
  strip.addEventListener('pointerdown', e => {
    if (e.button !== 0) return;
    strip.setPointerCapture(e.pointerId);
    const k = under(e);
    if (e.shiftKey) {
      mode = 'zoom';
      band = [k, k];
      draw();
    } else {
      mode = 'pick';
      onpick(String(cof(k)));
    }
    e.preventDefault();
  });
  strip.addEventListener('pointermove', e => {
    const k = under(e);
    if (k !== hovered) hover(k);
    if (mode === 'pick' && cof(k) !== marked) onpick(String(cof(k)));
    else if (mode === 'zoom' && k !== band[1]) band[1] = k, draw();
  });
  const up = e => {
    if (mode === 'zoom' && e.type === 'pointerup') {
      const [a0, b0] = spanned();
      band = null;
      draw();
      if (b0 > a0) { // from the left edge of the first column to the right edge of the last,
        // to a thousandth of the range spanned: a number to read, within a column
        const a = from + a0 * (to - from) / columns, b = from + (b0 + 1) * (to - from) / columns;
        const digits = Math.min(17, Math.max(0, 3 - Math.floor(Math.log10(b - a))));
        onzoom(Number(a.toFixed(digits)), Number(b.toFixed(digits)));
      }
    } else if (band) {
      band = null;
      draw();
    }
    mode = null;
  };
  strip.addEventListener('pointerup', up);
  strip.addEventListener('pointercancel', up);
  strip.addEventListener('pointerleave', () => { if (!mode) hover(-1); });

  if (typeof Worker === 'undefined' || typeof WebAssembly === 'undefined') {
    fail('this browser runs no workers');
    return;
  }
  showrange(a, b);
}

export const range = () => [from, to];
