// Times the page in headless Chromium beside the native window, in the same run.
//
// usage: node pagetime.mjs [-n RUNS] [PAGE [PROGRAM]]
//
// PAGE is the built page (default ../../build-web/web), served by python3 -m http.server
// on a free port; PROGRAM the native viewer for bench/passtime (default
// ../../build-bench/roessler; left out when it is not there). Each run opens
// index.html?c=5.7 in a fresh browser context, with nothing cached, and takes from the
// page's clock: page load (navigation start) to the last stamp "t = 1000.0" on the page,
// the pass alone (from its start value to that stamp), then a redraw by the key R, and
// a redraw by the slider (from the input event to the new picture's last stamp), and the
// CPU time all the browser's processes spent from the link to the last stamp. Then
// bench/passtime times RUNS launches of the native window to its last stamp, on Xvfb
// with llvmpipe. Prints each run and the medians.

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
try {
  console.log(`page ${pagedir}, c = 5.7, ${runs} runs, headless ${browser.version()}`);
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const cpu0 = browsercpu(server.pid);
    await page.goto(`http://127.0.0.1:${port}/index.html?c=5.7`);
    await page.waitForFunction(done, 1, { timeout: 120000 });
    const cpu = browsercpu(server.pid) - cpu0;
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
    const row = { load: p[0].end, pass: p[0].end - p[0].start, key: p[1].end - t1, slider: p[2].end - slid,
      cpu: cpu * 1000 };
    rows.push(row);
    console.log(`  run ${i + 1}:  load to t = 1000.0 ${ms(row.load)}   pass ${ms(row.pass)}   R ${ms(row.key)}` +
      `   slider ${ms(row.slider)}   browser CPU to t = 1000.0 ${ms(row.cpu)}`);
    await context.close();
  }
  const m = k => median(rows.map(r => r[k]));
  console.log(`  median: load to t = 1000.0 ${ms(m('load'))}   pass ${ms(m('pass'))}   R ${ms(m('key'))}` +
    `   slider ${ms(m('slider'))}   browser CPU to t = 1000.0 ${ms(m('cpu'))}`);
} finally {
  await browser.close();
  server.removeAllListeners('exit');
  server.kill();
}

if (fs.existsSync(program)) {
  console.log('\nthe native window, the same c:');
  const r = spawnSync(path.join(here, '..', '..', 'bench', 'passtime'), ['-n', String(runs), '-d', 'llvmpipe', program],
    { stdio: 'inherit' });
  process.exitCode = r.status;
} else {
  console.log(`\nno native program at ${program}: build it to time the window beside the page`);
}
