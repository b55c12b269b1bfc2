// Times the page in headless Chromium beside the native window, in the same run.
//
// usage: node pagetime.mjs [-n RUNS] [-w PROGRAM] [PAGE ...]
//
// PAGE is a built page (default ../../build-web/web), served by python3 -m http.server
// on a free port; with several, each run times each of them in turn, so that two builds
// of the page are compared side by side. PROGRAM is the native viewer for bench/passtime
// (default ../../build-bench/roessler; left out when it is not there). Each run opens
// index.html?c=5.7 twice, each time in a fresh browser context with nothing cached: once
// with the orbit core held back (the strip gives up, nothing computes beside the
// picture), once as it is; which comes first alternates. From the page's clock it takes:
// page load (navigation start) to the last stamp "t = 1000.0" on the page, both ways; the
// pass alone; page load to the orbit diagram's first and last column; a zoom by the fields
// (from the submit to the zoomed strip's last column); page load to the parameter plane's
// coarse view and to its fine one, complete; then a redraw by the key R, and a
// redraw by the slider (from the input event to the new picture's last stamp); then the
// same link again in the same tab, everything cached: load to the last stamp and the
// pass; and the CPU time the browser's processes spent from the link to the last stamp
// on the first visit, the browser's own, the page's and the frames' apart. Then
// bench/passtime times one launch of the native window to its last stamp, on Xvfb with
// llvmpipe, so that every run has the page and the window side by side.
//
// Where a first visit's time goes, from the page's clock: the page's HTML and the
// program's module received, the module compiled, its instantiation begun (the program
// starts), the pass's first and last stamp; in the pass, the frames it was shown in and
// how long it waited for them (from each present of the frame to the message that
// resumes the pass once the page has painted). The page is not changed for this: a few
// wrappers of the benchmark's own watch the WebAssembly, canvas and message calls it
// makes. The page's state is read with short evaluations, not with the driver's polling
// script, whose parse alone took some 40 ms of the page's thread inside the first picture.
//
// Prints each run, the medians and the spread, and whether the page keeps its targets:
// a first visit to the last stamp at most 0.5 times the window's launch to its last
// stamp, a cached one at most 0.35 times; the first pass within 1.5 times the pass of a
// redraw by R; the first picture with the strip within 1.25 times the one without, the
// strip complete within 4 s of page load, a zoom within 2 s, the plane's coarse view
// within 2 s and its fine one within 60 s (exit status 1 when it does not).

import { chromium } from 'playwright-core';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
const argv = process.argv.slice(2);
let runs = 5;
let program = path.join(here, '..', '..', 'build-bench', 'roessler');
while (argv[0] === '-n' || argv[0] === '-w') {
  if (argv[0] === '-n') runs = Number(argv[1]);
  else program = argv[1];
  argv.splice(0, 2);
}
const pagedirs = (argv.length ? argv : [path.join(here, '..', '..', 'build-web', 'web')]).map(d =>
  path.resolve(d),
);
for (const dir of pagedirs) {
  if (!fs.existsSync(path.join(dir, 'roessler.wasm'))) {
    console.error(`pagetime: no built page in ${dir}`);
    process.exit(2);
  }
}
program = path.resolve(program);
const native = fs.existsSync(program);

const median = xs => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const s3 = x => `${(x / 1000).toFixed(3)} s`;
const sleep = t => new Promise(resolve => setTimeout(resolve, t));

function startserver(dir) {
  return new Promise((resolve, reject) => {
    const proc = spawn(
      '/usr/bin/python3',
      ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
      { stdio: ['ignore', 'pipe', 'ignore'] },
    );
    let text = '';
    proc.stdout.on('data', d => {
      text += d;
      const m = /port (\d+)/.exec(text);
      if (m) resolve({ proc, port: Number(m[1]) });
    });
    proc.on('exit', code => reject(new Error(`http.server ended (${code})`)));
  });
}

// The CPU seconds (user and system) used so far by the browser's processes, all of them
// (the descendants of this one but the file servers), by the kind of process: the
// browser's own, the pages' (renderer), the one that composites and draws the frames
// (gpu), and the rest.
function browsercpu(servers) {
  const parent = new Map();
  const ticks = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(d), Number(f[1]));
      ticks.set(Number(d), Number(f[11]) + Number(f[12]));
    } catch {
      /* gone meanwhile */
    }
  }
  const kinds = { browser: 0, renderer: 0, gpu: 0, other: 0 };
  for (const [p, t] of ticks) {
    for (let q = p; q > 1; q = parent.get(q)) {
      if (servers.includes(q)) break;
      if (q === process.pid) {
        if (p !== process.pid) kinds[kind(p)] += t / 100; // clock ticks of 10 ms
        break;
      }
    }
  }
  return kinds;
}

function kind(pid) {
  let type;
  try {
    type = /--type=([\w-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
  } catch {
    return 'other';
  }
  if (!type) return 'browser';
  return { renderer: 'renderer', 'gpu-process': 'gpu' }[type[1]] || 'other';
}

const cpusince = (servers, before) => {
  const now = browsercpu(servers);
  return Object.fromEntries(Object.keys(now).map(k => [k, 1000 * (now[k] - before[k])]));
};

// Runs in the page before its own scripts: notes, on the page's clock, when each module
// is compiled (with its address, or its size in bytes), when the program's is
// instantiated (the page's thread instantiates no other), and each present of the
// picture (its putImageData) and the message that resumes the pass after the paint.
function watch() {
  const seen = (window.watched = { compiled: [], instantiate: null, presents: [] });
  const compile = WebAssembly.compileStreaming,
    compilebytes = WebAssembly.compile;
  const done = what => m => {
    seen.compiled.push([what, performance.now()]);
    return m;
  };
  WebAssembly.compileStreaming = (r, ...a) =>
    compile.call(WebAssembly, r, ...a).then(done(Promise.resolve(r).then(r => r.url)));
  WebAssembly.compile = (bytes, ...a) =>
    compilebytes.call(WebAssembly, bytes, ...a).then(done(bytes.byteLength));
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = (...a) => {
    if (seen.instantiate === null) seen.instantiate = performance.now();
    return instantiate.apply(WebAssembly, a);
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...a) {
    if (this.canvas.id === 'picture') seen.presents.push([performance.now(), null]);
    return put.apply(this, a);
  };
  const handler = Object.getOwnPropertyDescriptor(MessagePort.prototype, 'onmessage');
  Object.defineProperty(MessagePort.prototype, 'onmessage', {
    get() {
      return handler.get.call(this);
    },
    set(f) {
      handler.set.call(this, e => {
        const last = seen.presents[seen.presents.length - 1];
        if (last && last[1] === null) last[1] = performance.now();
        return f(e);
      });
    },
  });
}

// Waits until fn(arg) in the page is true, evaluating it every 20 ms; returns its value.
async function until(page, fn, arg) {
  const end = Date.now() + 120000;
  for (;;) {
    const v = await page.evaluate(fn, arg);
    if (v) return v;
    if (Date.now() > end) throw new Error('pagetime: the page took more than 120 s');
    await sleep(20);
  }
}
const pictures = n => {
  const p = window.roessler && window.roessler.pictures;
  return p && p.length >= n && p[n - 1].end !== null && p;
};
const strips = n => {
  const s = window.roessler.strips;
  return s.length >= n && s[n - 1].end !== null && s;
};
const planes = () => {
  const p = window.roessler.planes;
  return p[0].end !== null && p;
};

// The frames of picture p: how many presents, and how long the pass waited in them.
function frames(p, presents) {
  const mine = presents.filter(([put, back]) => put >= p.start && put <= p.end && back !== null);
  return { frames: mine.length, waited: mine.reduce((sum, [put, back]) => sum + back - put, 0) };
}

// One launch of the native window to its last stamp, in seconds, through bench/passtime.
function window1() {
  const r = spawnSync(
    path.join(here, '..', '..', 'bench', 'passtime'),
    ['-n', '1', '-d', 'llvmpipe', program],
    { encoding: 'utf8' },
  );
  const m = /run 1: +launch to t = 1000\.0 +([\d.]+) s +t = 0\.0 to 1000\.0 +([\d.]+) s/.exec(
    r.stdout || '',
  );
  if (!m) {
    console.error(`pagetime: bench/passtime gave no time: ${r.stdout} ${r.stderr}`);
    process.exit(1);
  }
  return { launch: Number(m[1]) * 1000, pass: Number(m[2]) * 1000 };
}

const servers = [];
for (const dir of pagedirs) servers.push(await startserver(dir));
const serverpids = servers.map(s => s.proc.pid);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
  ],
});

// The first picture with nothing beside it: the orbit core is not there.
async function alone(url) {
  const context = await browser.newContext();
  await context.addInitScript(watch);
  await context.route('**/orbits.wasm', route => route.fulfill({ status: 404, body: '' }));
  const page = await context.newPage();
  await page.goto(url);
  const p = await until(page, pictures, 1);
  await context.close();
  return p[0].end;
}

// One run of the page built in dir, served at url: everything but the native window.
async function measure(dir, url, i) {
  const first = i % 2 ? await alone(url) : null;
  const context = await browser.newContext();
  await context.addInitScript(watch);
  const page = await context.newPage();
  const cpu0 = browsercpu(serverpids);
  await page.goto(url);
  let p = await until(page, pictures, 1);
  const cpu = cpusince(serverpids, cpu0);
  const seen = await page.evaluate(async () => {
    const res = performance
      .getEntriesByType('resource')
      .find(e => e.name.endsWith('/roessler.wasm'));
    const compiled = [];
    for (const [what, when] of window.watched.compiled) compiled.push([await what, when]);
    return {
      ...window.watched,
      compiled,
      html: performance.getEntriesByType('navigation')[0].responseEnd,
      wasm: res.responseEnd,
    };
  });
  const size = fs.statSync(path.join(dir, 'roessler.wasm')).size;
  seen.compiled = seen.compiled.find(
    ([what]) => what === size || String(what).endsWith('/roessler.wasm'),
  )[1];
  await until(page, strips, 1);
  const zoomed = await page.evaluate(() => {
    document.getElementById('from').value = '3';
    document.getElementById('to').value = '4';
    const t = performance.now();
    document.getElementById('zoom').requestSubmit();
    return t;
  });
  await until(page, strips, 2);
  await page.click('#picture');
  const t1 = await page.evaluate(() => performance.now());
  await page.keyboard.press('r');
  await until(page, pictures, 2);
  const slid = await page.evaluate(() => {
    const e = document.getElementById('slider');
    e.value = '6';
    const t = performance.now();
    e.dispatchEvent(new Event('input', { bubbles: true }));
    return t;
  });
  p = await until(page, pictures, 3);
  const st = await page.evaluate(() => window.roessler.strips);
  const pl = await until(page, planes);
  const redrawn = await page.evaluate(() => window.watched.presents);
  // The same link again, in the same tab: everything is cached.
  await page.goto(url);
  const q = await until(page, pictures, 1);
  await context.close();
  const row = {
    alone: first ?? (await alone(url)),
    load: p[0].end,
    pass: p[0].end - p[0].start,
    strip: st[0].end,
    column: st[0].first,
    zoom: st[1].end - zoomed,
    coarse: pl[0].coarse,
    plane: pl[0].end,
    key: p[1].end - t1,
    keypass: p[1].end - p[1].start,
    slider: p[2].end - slid,
    cached: q[0].end,
    cachedpass: q[0].end - q[0].start,
    cpu: cpu.browser + cpu.renderer + cpu.gpu + cpu.other,
    cpubrowser: cpu.browser,
    cpurenderer: cpu.renderer,
    cpugpu: cpu.gpu,
    html: seen.html,
    wasm: seen.wasm,
    compiled: seen.compiled,
    instantiate: seen.instantiate,
    start: p[0].start,
    ...frames(p[0], seen.presents),
  };
  const again = frames(p[1], redrawn);
  return { ...row, keyframes: again.frames, keywaited: again.waited };
}

const show = (row, label) =>
  `  ${label}:  load to t = 1000.0 ${s3(row.load)} (${s3(row.alone)} with no strip, ${s3(row.cached)} cached)` +
  `   pass ${s3(row.pass)} (${row.frames} frames, ${s3(row.waited)} waiting for them; ${s3(row.cachedpass)} cached)` +
  (native ? `   window ${s3(row.window)}` : '') +
  `\n          html ${s3(row.html)}   wasm ${s3(row.wasm)}   compiled ${s3(row.compiled)}   instantiate ${s3(row.instantiate)}` +
  `   t = 0 ${s3(row.start)}   first column ${s3(row.column)}   strip ${s3(row.strip)}   zoom ${s3(row.zoom)}` +
  `   plane: coarse ${s3(row.coarse)}, fine ${s3(row.plane)}` +
  `   R ${s3(row.key)} (pass ${s3(row.keypass)}, ${row.keyframes} frames, ${s3(row.keywaited)} waiting)   slider ${s3(row.slider)}` +
  `\n          CPU to t = 1000.0 ${s3(row.cpu)}: the browser's own ${s3(row.cpubrowser)}, the pages' ${s3(row.cpurenderer)},` +
  ` the frames' (gpu) ${s3(row.cpugpu)}`;

const rows = pagedirs.map(() => []);
let budget = true;
try {
  console.log(
    `c = 5.7, ${runs} runs, headless ${browser.version()}` +
      (native ? `; the window ${program}, llvmpipe` : ''),
  );
  pagedirs.forEach((dir, k) => console.log(`  page ${k + 1}: ${dir}`));
  for (let i = 0; i < runs; i++) {
    const made = [];
    for (let k = 0; k < pagedirs.length; k++)
      made.push(
        await measure(pagedirs[k], `http://127.0.0.1:${servers[k].port}/index.html?c=5.7`, i),
      );
    const w = native ? window1() : null;
    made.forEach((row, k) => {
      if (w) {
        row.window = w.launch;
        row.ratio = row.load / row.window;
        row.cachedratio = row.cached / row.window;
      }
      row.passratio = row.pass / row.keypass;
      rows[k].push(row);
      console.log(show(row, `run ${i + 1}` + (pagedirs.length > 1 ? `, page ${k + 1}` : '')));
    });
  }
  pagedirs.forEach((dir, k) => {
    const m = key => median(rows[k].map(r => r[key]));
    const spread = key => {
      const xs = rows[k].map(r => r[key]);
      return `${s3(Math.min(...xs))} to ${s3(Math.max(...xs))}`;
    };
    const mid = Object.fromEntries(Object.keys(rows[k][0]).map(key => [key, m(key)]));
    console.log(
      `\n${pagedirs.length > 1 ? `page ${k + 1}, ` : ''}medians of ${runs}, spread of load to t = 1000.0:` +
        ` ${spread('load')}, ${spread('cached')} cached, pass ${spread('pass')}` +
        (native ? `, window ${spread('window')}` : ''),
    );
    console.log(show(mid, 'median'));
    const verdicts = [];
    if (native) {
      verdicts.push(
        [
          `a first visit to t = 1000.0 ${m('ratio').toFixed(2)} times the window's launch to it (median of the runs' ratios; at most 0.5)`,
          m('ratio') <= 0.5,
        ],
        [
          `a cached visit ${m('cachedratio').toFixed(2)} times the window's (at most 0.35)`,
          m('cachedratio') <= 0.35,
        ],
      );
    }
    verdicts.push(
      [
        `the first pass ${m('passratio').toFixed(2)} times the pass of a redraw by R (at most 1.5)`,
        m('passratio') <= 1.5,
      ],
      [
        `the first picture with the strip ${(m('load') / m('alone')).toFixed(2)} times the one without (at most 1.25)`,
        m('load') <= 1.25 * m('alone'),
      ],
      [`the strip complete ${s3(m('strip'))} after page load (at most 4 s)`, m('strip') <= 4000],
      [`a zoom complete in ${s3(m('zoom'))} (at most 2 s)`, m('zoom') <= 2000],
      [
        `the plane's coarse view complete ${s3(m('coarse'))} after page load (at most 2 s)`,
        m('coarse') <= 2000,
      ],
      [
        `its fine view complete ${s3(m('plane'))} after page load (at most 60 s)`,
        m('plane') <= 60000,
      ],
    );
    for (const [what, ok] of verdicts) {
      console.log(`  ${ok ? 'within budget' : 'OVER BUDGET'}: ${what}`);
      budget &&= ok;
    }
  });
  if (!native)
    console.log(`\nno native program at ${program}: build it to time the window beside the page`);
} finally {
  await browser.close();
  for (const { proc } of servers) {
    proc.removeAllListeners('exit');
    proc.kill();
  }
}
process.exitCode = budget ? 0 : 1;
