'use strict';
// A worker of the page's orbit diagram (strip.js): the orbit core (orbits.js, from
// web/orbits.cpp) off the page's thread. The first message hands it the compiled
// module; each one after it is a job, done in the order they come:
//   { id, from, to, n, chains, j, m }  the strip's piece of chains j ... j + 3, m maxima
//                                      to a column: a message { id, k, c, xm, period }
//                                      for each column as it is complete, then
//                                      { id, done: true }
//   { c }                              what c does: { c, period, lyap, half, map }

importScripts('orbits.js');

let core = null;
const waiting = [];
let job = null; // the job at work, whose results the core's hooks send

function work(next) {
  job = next;
  if (job.c !== undefined) {
    core._explain(job.c);
  } else {
    core._strip(job.from, job.to, job.n, job.chains, job.j, job.m);
    postMessage({ id: job.id, done: true });
  }
}

onmessage = e => {
  if (e.data instanceof WebAssembly.Module) {
    const module = e.data;
    createOrbits({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then(instance => receive(instance, module));
        return {};
      },
      column(k, c, xm, period) { postMessage({ id: job.id, k, c, xm: Float64Array.from(xm), period }); },
      explained(period, lyap, half, map) {
        postMessage({ c: job.c, period, lyap, half, map: Float64Array.from(map) });
      },
    }).then(m => {
      core = m;
      onmessage = ev => work(ev.data);
      waiting.splice(0).forEach(work);
    }, err => postMessage({ error: String(err && err.message || err) }));
    return;
  }
  waiting.push(e.data);
};
