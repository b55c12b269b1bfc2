// Times the page in headless Chromium beside the native window, in the same run.
//
// usage: node pagetime.mjs [-n RUNS] [PAGE [PROGRAM]]
//
// PAGE is the built page (default ../../build-web/web), served by python3 -m http.server
// on a free port; PROGRAM the native viewer for bench/passtime (default
// ../../build-bench/roessler; left out when it is not there). Each run opens
// index.html?c=5.7 twice, each time in a fresh browser context with nothing cached: once
// with the orbit core held back (the strip gives up, nothing computes beside the
// picture), once as it is; which comes first alternates. From the page's clock it takes:
// page load (navigation start) to the last stamp "t = 1000.0" on the page, both ways; the
// pass alone; page load to the orbit diagram's first and last column; a zoom by the fields (from
// the submit to the zoomed strip's last column); then a redraw by the key R, and a
// redraw by the slider (from the input event to the new picture's last stamp); and the
// CPU time all the browser's processes spent from the link to the last stamp. Then
// bench/passtime times RUNS launches of the native window to its last stamp, on Xvfb
// with llvmpipe. Prints each run, the medians, and whether the page keeps its budget: the
// first picture with the strip within 1.25 times the one without, the strip complete
// within 4 s of page load, a zoom within 2 s (exit status 1 when it does not).

import { chromium } from 'playwright-core';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
const argv = process.argv.slice(2);
let runs = 5;
if (argv[0] === '-n') {
  runs = Number(argv[1]);
  argv.splice(0, 2);
}
const pagedir = path.resolve(argv[0] || path.join(here, '..', '..', 'build-web', 'web'));
const program = path.resolve(argv[1] || path.join(here, '..', '..', 'build-bench', 'roessler'));
if (!fs.existsSync(path.join(pagedir, 'roessler.wasm'))) {
  console.error(`pagetime: no built page in ${pagedir}`);
  process.exit(2);
}

const median = xs => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const ms = x => `${(x / 1000).toFixed(3)} s`;

function startserver(dir) {
  return new Promise((resolve, reject) => {
    const proc = spawn('/usr/bin/python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    let text = '';
    proc.stdout.on('data', d => {
      text += d;
      const m = /port (\d+)/.exec(text);
      if (m) resolve({ proc, port: Number(m[1]) });
    });
    proc.on('exit', code => reject(new Error(`http.server ended (${code})`)));
  });
}

// The CPU seconds (user and system) used so far by the browser's processes, all of them:
// the descendants of this one but the file server.
function browsercpu(server) {
  const parent = new Map();
  const ticks = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(d), Number(f[1]));
      ticks.set(Number(d), Number(f[11]) + Number(f[12]));
    } catch { /* gone meanwhile */ }
  }
  let sum = 0;
  for (const [p, t] of ticks) {
    for (let q = p; q > 1; q = parent.get(q)) {
      if (q === server) break;
      if (q === process.pid) {
        sum += t;
        break;
      }
    }
  }
  return sum / 100; // clock ticks of 10 ms
}

const done = n => {
  const p = window.roessler.pictures;
  return p.length >= n && p[n - 1].end !== null;
};

const { proc: server, port } = await startserver(pagedir);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run'],
});
const rows = [];
let budget = true;
try {
  console.log(`page ${pagedir}, c = 5.7, ${runs} runs, headless ${browser.version()}`);
  // The first picture with nothing beside it: the orbit core is not there.
  const alone = async () => {
    const context = await browser.newContext();
    await context.route('**/orbits.wasm', route => route.fulfill({ status: 404, body: '' }));
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${port}/index.html?c=5.7`);
    await page.waitForFunction(done, 1, { timeout: 120000 });
    const p = await page.evaluate(() => window.roessler.pictures);
    await context.close();
    return p[0].end;
  };
  for (let i = 0; i < runs; i++) {
    const first = i % 2 ? await alone() : null;
    const context = await browser.newContext();
    const page = await context.newPage();
    const cpu0 = browsercpu(server.pid);
    await page.goto(`http://127.0.0.1:${port}/index.html?c=5.7`);
    await page.waitForFunction(done, 1, { timeout: 120000 });
    const cpu = browsercpu(server.pid) - cpu0;
    await page.waitForFunction(n => window.roessler.strips.length >= n && window.roessler.strips[n - 1].end !== null, 1,
      { timeout: 120000 });
    const zoomed = await page.evaluate(() => {
      document.getElementById('from').value = '3';
      document.getElementById('to').value = '4';
      const t = performance.now();
      document.getElementById('zoom').requestSubmit();
      return t;
    });
    await page.waitForFunction(n => window.roessler.strips.length >= n && window.roessler.strips[n - 1].end !== null, 2,
      { timeout: 120000 });
    await page.click('#picture');
    const t1 = await page.evaluate(() => performance.now());
    await page.keyboard.press('r');
    await page.waitForFunction(done, 2, { timeout: 120000 });
    const slid = await page.evaluate(() => {
      const e = document.getElementById('slider');
      e.value = '6';
      const t = performance.now();
      e.dispatchEvent(new Event('input', { bubbles: true }));
      return t;
    });
    await page.waitForFunction(done, 3, { timeout: 120000 });
    const p = await page.evaluate(() => window.roessler.pictures);
    const st = await page.evaluate(() => window.roessler.strips);
    await context.close();
    const row = { alone: first ?? await alone(), load: p[0].end, pass: p[0].end - p[0].start, strip: st[0].end,
      column: st[0].first,
      zoom: st[1].end - zoomed, key: p[1].end - t1, slider: p[2].end - slid, cpu: cpu * 1000 };
    rows.push(row);
    console.log(`  run ${i + 1}:  load to t = 1000.0 ${ms(row.load)} (${ms(row.alone)} with no strip)   pass ${ms(row.pass)}` +
      `   first column ${ms(row.column)}   strip ${ms(row.strip)}   zoom ${ms(row.zoom)}   R ${ms(row.key)}   slider ${ms(row.slider)}` +
      `   browser CPU to t = 1000.0 ${ms(row.cpu)}`);
  }
  const m = k => median(rows.map(r => r[k]));
  console.log(`  median: load to t = 1000.0 ${ms(m('load'))} (${ms(m('alone'))} with no strip)   pass ${ms(m('pass'))}` +
    `   first column ${ms(m('column'))}   strip ${ms(m('strip'))}   zoom ${ms(m('zoom'))}   R ${ms(m('key'))}   slider ${ms(m('slider'))}` +
    `   browser CPU to t = 1000.0 ${ms(m('cpu'))}`);
  const verdicts = [
    [`the first picture with the strip ${(m('load') / m('alone')).toFixed(2)} times the one without (at most 1.25)`,
      m('load') <= 1.25 * m('alone')],
    [`the strip complete ${ms(m('strip'))} after page load (at most 4 s)`, m('strip') <= 4000],
    [`a zoom complete in ${ms(m('zoom'))} (at most 2 s)`, m('zoom') <= 2000],
  ];
  for (const [what, ok] of verdicts) {
    console.log(`  ${ok ? 'within budget' : 'OVER BUDGET'}: ${what}`);
    budget &&= ok;
  }
} finally {
  await browser.close();
  server.removeAllListeners('exit');
  server.kill();
}

if (fs.existsSync(program)) {
  console.log('\nthe native window, the same c:');
  const r = spawnSync(path.join(here, '..', '..', 'bench', 'passtime'), ['-n', String(runs), '-d', 'llvmpipe', program],
    { stdio: 'inherit' });
  process.exitCode = r.status || (budget ? 0 : 1);
} else {
  console.log(`\nno native program at ${program}: build it to time the window beside the page`);
  process.exitCode = budget ? 0 : 1;
}
