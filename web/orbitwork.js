// A worker of the page's orbit diagram (strip.js): the orbit core (core.js) off the
// page's thread. The first message hands it the compiled module and its script,
// { module, glue }; each one after it is a job, done in the order they come:
//   { id, from, to, piece, rows }  the strip's columns of one piece, painted rows high: a
//                                  message { id, k, c, rgba, xm, period } for each column
//                                  as it is complete, then { id, done: true }
//   { c }                          what c does: { c, period, l, dimension, time,
//                                  multiplier, half, running, map }

import { startcore } from './core.js';

let core = null;
const waiting = [];
let job = null; // the job at work, whose results the core's hooks send

function work(next) {
  job = next;
  if (job.c !== undefined) {
    core.explain(job.c);
  } else {
    core.strip(job.from, job.to, job.piece, job.rows);
    postMessage({ id: job.id, done: true });
  }
}

const hooks = {
  column(k, c, rgba, xm, period) {
    postMessage({ id: job.id, k, c, rgba: Uint8Array.from(rgba), xm: Float64Array.from(xm), period });
  },
  explained(what) { postMessage(Object.assign({ c: job.c }, what)); },
};

onmessage = e => {
  if (e.data.module instanceof WebAssembly.Module) {
    startcore(e.data.module, e.data.glue, hooks).then(m => {
      core = m;
      onmessage = ev => work(ev.data);
      waiting.splice(0).forEach(work);
    }, err => postMessage({ error: String(err && err.message || err) }));
    return;
  }
  waiting.push(e.data);
};
