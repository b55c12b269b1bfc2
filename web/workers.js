// The page's workers (orbitwork.js), which run the orbit core (core.js) off the page's
// thread for the strip (strip.js), the plane (plane.js) and the explanation of a point
// (explain.js), and the page's own instance of the core, which says where columns and
// rows lie and draws the plane's picture. Each of those is a source of jobs: a worker
// that is free takes the next job of the first source that has one, and what it sends
// back goes to the source the job came from. Start reading at addsource().
//
// The page's own thread draws the picture: there is a worker for every other core, and
// the rest of the cores are used while no picture is drawn. The first picture is drawn
// while the browser is still busy with the page on another core: until the program
// first stops drawing, there are workers only for the cores beyond two. The core is
// fetched and compiled when the first worker is wanted.

import { compile, simd } from './compile.js';
import { corefiles, startcore } from './core.js';

const files = corefiles(simd()); // with the browser's vectors when it has them
let compiled = null;
let local = null; // the page's own instance of the core, once it is there
let loading = false; // the core is being fetched and compiled
const ready = []; // what to call once it is there
const localhooks = {}; // the hooks the page's instance calls (plane.js's view)
const pool = [];
const cores = navigator.hardwareConcurrency || 2;
const base = Math.max(1, cores - 1);
const early = Math.max(0, cores - 2);
const most = Math.max(base, Math.min(cores, 8));
let quiet = false; // no picture is being drawn now
let first = true; // the program has not yet stopped drawing: its first picture is to come
let broken = null; // why the workers could not start
const sources = [];
const failed = []; // what to tell when they cannot

// Adds a source of jobs: next(lone) gives its next job, or null when it has none now
// (lone: there is one worker, which should see the work a newcomer sees first);
// heard(message, job) takes what a worker sends about one of its jobs. Sources added
// earlier are asked first.
export function addsource(source) {
  sources.push(source);
}

// Calls fn(why) if the workers cannot start, now or later.
export function onfail(fn) {
  failed.push(fn);
  if (broken) fn(broken);
}

// Calls fn(core) once the page's own instance of the core is there.
export function withcore(fn) {
  if (local) fn(local);
  else ready.push(fn);
}

// The page's own instance of the core, or null until it is there.
export const core = () => local;

// Sets a hook of the page's own instance, before it starts.
export function localhook(name, fn) {
  localhooks[name] = fn;
}

function fail(why) {
  if (broken) return;
  broken = why;
  for (const fn of failed) fn(why);
}

function hire() {
  const w = new Worker('orbitwork.js', { type: 'module' });
  const me = { w, job: null, source: null };
  w.onmessage = e => heard(me, e.data);
  w.onerror = e => fail(e.message || 'a worker failed');
  w.postMessage({ module: compiled, glue: files.glue });
  pool.push(me);
  return me;
}

function heard(me, m) {
  if (m.error) return fail(m.error);
  const source = me.source,
    job = me.job;
  if (m.done) me.job = me.source = null;
  if (source) source.heard(m, job);
  if (m.done) dispatch();
}

// Gives every free worker the next job there is.
export function dispatch() {
  if (broken) return;
  const wanted = quiet ? most : first ? early : base;
  if (!wanted) return;
  if (!local) {
    if (!loading) {
      if (typeof Worker === 'undefined' || typeof WebAssembly === 'undefined')
        return fail('this browser runs no workers');
      compile(files.wasm)
        .then(m => {
          compiled = m;
          return startcore(m, files.glue, localhooks);
        })
        .then(
          instance => {
            local = instance;
            ready.splice(0).forEach(fn => fn(local));
            dispatch();
          },
          e => fail(e.message),
        );
    }
    loading = true;
    return;
  }
  while (pool.length < wanted) hire();
  for (let i = 0; i < pool.length && i < wanted; i++) {
    const me = pool[i];
    if (me.job) continue;
    for (const source of sources) {
      const job = source.next(wanted === 1);
      if (job) {
        me.job = job;
        me.source = source;
        me.w.postMessage(job);
        break;
      }
    }
  }
}

// Lets go of the workers at jobs of source for which drop(job) holds: new ones start at
// once.
export function letgo(source, drop) {
  for (let i = pool.length - 1; i >= 0; i--)
    if (pool[i].source === source && drop(pool[i].job)) {
      pool[i].w.terminate();
      pool.splice(i, 1);
    }
}

// Whether pictures are being drawn: the cores beyond the workers' own are used only while not.
export function busy(drawing) {
  quiet = !drawing;
  if (!drawing) first = false;
  dispatch();
}

// For the tests: which core computes.
export const corefile = () => files.wasm;
