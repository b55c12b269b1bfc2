// The page in a real browser: Debian's Chromium, headless, driven by playwright-core. A
// static file server (python3 -m http.server, as the README serves it) on a free port
// serves ROESSLER_PAGE, the built page; each test opens it with a link of its own. The
// canvas is compared pixel for pixel with the independent model of tests/e2e/picture.py
// through compare.py; the console is read as the page shows it. Most tests use a desktop
// window; those of a phone's screen a context of their own, 360×740 with touch.
//
// usage: ROESSLER_PAGE=build-web/web node --test page.test.mjs

import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

const here = path.dirname(new URL(import.meta.url).pathname);
const pagedir = process.env.ROESSLER_PAGE;
const python = '/usr/bin/python3';
const wait = { timeout: 120000 }; // a pass on two busy cores can take seconds

const PROMPT = 'Input parameter c (2<c<20): ';
const HINT = 'Press ESC to close the window.';
const params = c => `a=0.20 b=0.20 c=${c.toFixed(2).padStart(5)}`;
// The range of c that the program accepts, from its own header: the page's bounds are these.
const header = fs.readFileSync(path.join(here, '../../app/params.h'), 'utf8');
const [cmin, cmax] = ['cmin', 'cmax'].map(n =>
  Number(new RegExp(`constexpr double ${n} *= ([0-9.]+);`).exec(header)[1]),
);

let server, base, browser, desktop, phone, tmp;

function startserver(dir) {
  return new Promise((resolve, reject) => {
    const proc = spawn(
      python,
      ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
      { stdio: ['ignore', 'pipe', 'pipe'] },
    );
    let text = '';
    const timer = setTimeout(() => reject(new Error('http.server said nothing: ' + text)), 30000);
    proc.stdout.on('data', d => {
      text += d;
      const m = /port (\d+)/.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve({ proc, port: Number(m[1]) });
      }
    });
    proc.stderr.on('data', () => {}); // the request log
    proc.on('exit', code => {
      clearTimeout(timer);
      reject(new Error(`http.server ended (${code}): ${text}`));
    });
  });
}

before(async () => {
  assert.ok(
    pagedir && fs.existsSync(path.join(pagedir, 'roessler.wasm')),
    `ROESSLER_PAGE must name the built page (build-web/web), got ${pagedir}`,
  );
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'roessler-page-'));
  const s = await startserver(pagedir);
  server = s.proc;
  base = `http://127.0.0.1:${s.port}/index.html`;
  browser = await chromium.launch({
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
  desktop = await browser.newContext({
    acceptDownloads: true,
    viewport: { width: 1000, height: 900 },
  });
  phone = await browser.newContext({
    acceptDownloads: true,
    viewport: { width: 360, height: 740 },
    deviceScaleFactor: 2,
    isMobile: true,
    hasTouch: true,
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) {
    server.removeAllListeners('exit');
    server.kill();
  }
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

// Opens the page with the link's query, in a desktop window or on the phone; errors of
// the page fail the test. init, if given, runs in the page before its own scripts.
async function open(t, query, context = desktop, init = null) {
  const page = await context.newPage();
  if (init) await page.addInitScript(init);
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  page.on('console', m => {
    if (m.type() === 'error') errors.push(m.text());
  });
  t.after(async () => {
    await page.close();
    assert.deepEqual(errors, [], 'errors on the page');
  });
  await page.goto(base + query);
  return page;
}

const consoletext = page => page.$eval('#console', e => e.textContent);
const activeid = page => page.evaluate(() => document.activeElement && document.activeElement.id);

// Waits for what the page shows; on a time-out, fails with what it showed then.
async function until(page, what, fn, arg) {
  try {
    await page.waitForFunction(fn, arg, wait);
  } catch (e) {
    const seen = await page
      .evaluate(() =>
        JSON.stringify({
          console: document.getElementById('console').textContent,
          pictures: window.roessler.pictures,
          ended: window.roessler.ended,
          asking: !document.getElementById('ask').hidden,
        }),
      )
      .catch(() => 'nothing: the page is gone');
    throw new Error(`${what}: ${e.message.split('\n')[0]}; the page showed ${seen}`);
  }
}

// Waits until n pictures are complete, and returns the last one's r.
async function pictures(page, n) {
  await until(
    page,
    `picture ${n} complete`,
    k => {
      const p = window.roessler.pictures;
      return p.length >= k && p[k - 1].end !== null;
    },
    n,
  );
  return page.evaluate(k => window.roessler.pictures[k - 1].r, n);
}

// Saves the canvas as PNG through toDataURL, as a user of the page could.
async function canvaspng(page, name) {
  const url = await page.$eval('#picture', e => e.toDataURL('image/png'));
  const file = path.join(tmp, name);
  fs.writeFileSync(file, Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
  return file;
}

// Sends events once the next picture has begun to be drawn: when the page first paints
// it, the r on show has changed. window.during tells whether it was still being drawn.
async function onstart(page, events) {
  await page.evaluate(events => {
    window.during = null;
    const start = document.getElementById('start');
    const seen = new MutationObserver(() => {
      seen.disconnect();
      for (const [sel, kind, init] of events) {
        const e = document.querySelector(sel);
        if (kind === 'input') e.value = init.value;
        e.dispatchEvent(
          kind === 'keydown' ? new KeyboardEvent(kind, init) : new Event(kind, { bubbles: true }),
        );
      }
      const p = window.roessler.pictures;
      window.during = p[p.length - 1].end === null;
    });
    seen.observe(start, { childList: true, characterData: true, subtree: true });
  }, events);
}

// Checks a PNG against the model of c and r; the failure says which pixels differ.
function assertmodel(file, c, r) {
  return new Promise(resolve => {
    execFile(
      python,
      [path.join(here, 'compare.py'), String(c), String(r), file],
      (err, stdout, stderr) => {
        const what = `c=${c} r=${r} ${path.basename(file)}: ${stdout.trim()} ${stderr.trim()}`;
        assert.equal(err, null, "the picture is not the model's: " + what);
        resolve();
      },
    );
  });
}

describe('a link with c and r', () => {
  const cases = [
    [2, 0, '2'], // scale 60: the whole pass inside the frame
    [5.7, 24684, '5.7'],
    [20.01, 32767, '20.01'], // the highest loops run past the top edge
    [3.5, 16384, '3.5'],
  ];
  for (const [c, r, text] of cases) {
    test(`c=${text}&r=${r} draws the model's picture`, async t => {
      const page = await open(t, `?c=${text}&r=${r}`);
      await until(page, 'the last stamp', () =>
        document.getElementById('console').textContent.endsWith('t = 1000.0 '),
      );
      const file = await canvaspng(page, `link-${text}-${r}.png`);
      assert.equal(await consoletext(page), `${params(c)}\n${HINT}\nt = 1000.0 `);
      assert.equal(await page.title(), 'Roessler attractor');
      assert.equal(await page.$eval('#start', e => e.textContent), String(r));
      assert.equal(await page.$eval('#link', e => e.getAttribute('href')), `?c=${text}&r=${r}`);
      await assertmodel(file, c, r);
    });
  }
});

test('the stamps count while the picture grows', async t => {
  const page = await desktop.newPage();
  t.after(() => page.close());
  // Each time the console changes: its last line, and how many pixels of the canvas are lit.
  await page.addInitScript(() => {
    window.seen = [];
    document.addEventListener('DOMContentLoaded', () => {
      const shell = document.getElementById('console'),
        canvas = document.getElementById('picture');
      const context = canvas.getContext('2d', { willReadFrequently: true });
      new MutationObserver(() => {
        const line = shell.textContent.split('\n').pop();
        const d = context.getImageData(0, 0, 800, 600).data;
        let lit = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] || d[i + 1] || d[i + 2]) lit++;
        window.seen.push([line, lit]);
      }).observe(shell, { childList: true, characterData: true, subtree: true });
    });
  });
  await page.goto(base + '?c=5.7&r=4321');
  await pictures(page, 1);
  const seen = await page.evaluate(() => window.seen);
  const stamps = seen
    .filter(([line]) => /^t = /.test(line))
    .map(([line, lit]) => [Number(line.slice(4)), lit, line]);
  const between = stamps.filter(([time]) => time > 0 && time < 1000);
  const report = JSON.stringify(stamps);
  assert.ok(between.length >= 2, 'fewer than two stamps seen during the pass: ' + report);
  for (const [, , line] of stamps)
    assert.match(line, /^t = [ \d]{2}\d\.\d $|^t = 1000\.0 $/, report);
  for (let i = 1; i < stamps.length; i++) {
    assert.ok(stamps[i][0] >= stamps[i - 1][0], 'the stamps went back: ' + report);
    assert.ok(stamps[i][1] >= stamps[i - 1][1], 'lit pixels went away: ' + report);
  }
  const last = stamps[stamps.length - 1];
  assert.equal(last[2], 't = 1000.0 ', report);
  assert.ok(
    between[0][1] > 0 && between[0][1] < last[1],
    'the picture did not grow with the stamps: ' + report,
  );
});

test('R draws a new start with no click first; keys and New start during a pass give one redraw', async t => {
  const page = await open(t, '?c=5.7&r=24684');
  await until(page, 'the first picture begun', () => window.roessler.pictures.length === 1);
  assert.equal(await activeid(page), 'picture', 'the picture has not the keys');
  await page.keyboard.press('r');
  const r2 = await pictures(page, 2);
  assert.equal(await page.evaluate(() => window.roessler.pictures[0].r), 24684);
  assert.notEqual(r2, 24684, 'R drew the same start again');
  assert.equal(await page.$eval('#start', e => e.textContent), String(r2));
  assert.equal(await page.$eval('#link', e => e.getAttribute('href')), `?c=5.7&r=${r2}`);
  assert.equal(await consoletext(page), `${params(5.7)}\n${HINT}\nt = 1000.0 `);
  await assertmodel(await canvaspng(page, 'second.png'), 5.7, r2);

  // A key pressed after a click elsewhere is not the program's; a click on the picture
  // gives it the keys again.
  await page.click('#console');
  await page.keyboard.press('r');
  await page.click('#picture');
  await page.keyboard.press('r');
  await pictures(page, 3);
  await page.waitForTimeout(500);
  assert.equal(
    await page.evaluate(() => window.roessler.pictures.length),
    3,
    'a key off the picture drew',
  );

  // R, r and New start twice while the fourth picture is being drawn: one more picture
  // once it is complete.
  await onstart(page, [
    ...['R', 'r', 'x'].map(key => ['#picture', 'keydown', { key }]),
    ['#newstart', 'click'],
    ['#newstart', 'click'],
  ]);
  await page.keyboard.press('R');
  await pictures(page, 5);
  assert.ok(
    await page.evaluate(() => window.during),
    'the fourth picture was complete before the keys came',
  );
  await page.waitForTimeout(1000);
  assert.equal(
    await page.evaluate(() => window.roessler.pictures.length),
    5,
    'R twice gave more than one redraw',
  );
});

describe('ESC, Q, q and the End button end the program', () => {
  for (const key of ['Escape', 'Q', 'q', 'End']) {
    test(key, async t => {
      const page = await open(t, '?c=5.7&r=99');
      const press = () => (key === 'End' ? page.click('#end') : page.keyboard.press(key));
      if (key !== 'End') await page.click('#picture');
      if (key === 'Escape' || key === 'End') {
        // During a pass the key waits for the picture to be complete.
        await until(page, 'the first picture begun', () => window.roessler.pictures.length === 1);
        await press();
      } else {
        await pictures(page, 1);
        await press();
      }
      await until(page, 'the end', () => !document.getElementById('ended').hidden);
      assert.equal(await page.evaluate(() => window.roessler.ended), 0);
      assert.equal(await consoletext(page), `${params(5.7)}\n${HINT}\nt = 1000.0 `);
      const p = await page.evaluate(() => window.roessler.pictures);
      assert.equal(p.length, 1);
      assert.notEqual(p[0].end, null, 'the program ended before its picture was complete');
      // Started again: the program runs afresh, with a new start, and the picture has the keys.
      await page.click('#restart');
      await pictures(page, 2);
      assert.ok(await page.$eval('#ended', e => e.hidden));
      assert.equal(await consoletext(page), `${params(5.7)}\n${HINT}\nt = 1000.0 `);
      assert.equal(
        await activeid(page),
        'picture',
        'the picture has not the keys after the restart',
      );
      await page.keyboard.press('r');
      await pictures(page, 3);
    });
  }
});

describe('a rejected c', () => {
  for (const text of ['abc', '20.02', '1.998', '-1', 'nan']) {
    test(`c=${text}: the program's message and no picture`, async t => {
      const page = await open(t, `?c=${encodeURIComponent(text)}`);
      await until(page, 'the end', () => !document.getElementById('ended').hidden);
      assert.equal(await consoletext(page), 'c must be 2<c<20 !');
      assert.ok(await page.$eval('#picture', e => e.hidden), 'the canvas is shown');
      const blank = await page.$eval('#picture', e =>
        e
          .getContext('2d')
          .getImageData(0, 0, 800, 600)
          .data.every(v => v === 0),
      );
      assert.ok(blank, 'something was drawn');
      assert.equal(await page.evaluate(() => window.roessler.pictures.length), 0);
    });
  }
});

describe("with no c the page asks with the program's prompt", () => {
  test("an answer is read as the prompt reads it, and the link's r still holds", async t => {
    const page = await open(t, '?r=100');
    await until(page, 'the prompt field', () => !document.getElementById('ask').hidden);
    assert.equal(await page.$eval('#prompt', e => e.textContent), PROMPT);
    assert.equal(await consoletext(page), PROMPT);
    await page.fill('#answer', '  7');
    await page.press('#answer', 'Enter');
    assert.equal(await pictures(page, 1), 100);
    assert.equal(await consoletext(page), `${PROMPT}  7\n${params(7)}\n${HINT}\nt = 1000.0 `);
    assert.ok(await page.$eval('#ask', e => e.hidden));
    assert.equal(await page.$eval('#link', e => e.getAttribute('href')), '?c=7&r=100');
    await assertmodel(await canvaspng(page, 'prompt.png'), 7, 100);
  });

  test('a rejected answer gets the message', async t => {
    const page = await open(t, '');
    await until(page, 'the prompt field', () => !document.getElementById('ask').hidden);
    await page.fill('#answer', 'abc');
    await page.press('#answer', 'Enter');
    await until(page, 'the end', () => !document.getElementById('ended').hidden);
    assert.equal(await consoletext(page), `${PROMPT}abc\nc must be 2<c<20 !`);
    assert.ok(await page.$eval('#picture', e => e.hidden));
  });
});

test('the slider starts afresh with the newest c once the picture on screen is complete', async t => {
  const page = await open(t, '?c=5.7&r=5');
  await pictures(page, 1);
  assert.equal(await page.$eval('#slider', e => e.value), '5.7');
  // A drag: 6 starts at once; 6.5, 7 and 8.25 come while it is being drawn, and only the
  // last is drawn, once it is complete.
  await onstart(
    page,
    ['6.5', '7', '8.25'].map(value => ['#slider', 'input', { value }]),
  );
  await page.$eval('#slider', e => {
    e.value = '6';
    e.dispatchEvent(new Event('input', { bubbles: true }));
  });
  const r = await pictures(page, 3);
  assert.ok(
    await page.evaluate(() => window.during),
    'the picture for 6 was complete before the drag went on',
  );
  await page.waitForTimeout(500);
  const drawn = await page.evaluate(() => window.roessler.pictures.map(p => p.c));
  assert.deepEqual(drawn, ['5.7', '6', '8.25']);
  assert.equal(await page.$eval('#cvalue', e => e.value), '8.25');
  assert.equal(await consoletext(page), `${params(8.25)}\n${HINT}\nt = 1000.0 `);
  await assertmodel(await canvaspng(page, 'slider.png'), 8.25, r);

  // The number field does the same.
  await page.fill('#cvalue', '10');
  await page.press('#cvalue', 'Enter');
  await pictures(page, 4);
  assert.equal(await page.$eval('#slider', e => e.value), '10');
  assert.equal(await consoletext(page), `${params(10)}\n${HINT}\nt = 1000.0 `);
  assert.equal(
    await activeid(page),
    'cvalue',
    'the new picture took the keys from the number field',
  );
});

test('the PNG button saves the canvas as roessler-c5.70.png', async t => {
  const page = await open(t, '?c=5.7&r=77');
  await pictures(page, 1);
  const [download] = await Promise.all([page.waitForEvent('download', wait), page.click('#save')]);
  assert.equal(download.suggestedFilename(), 'roessler-c5.70.png');
  const file = path.join(tmp, 'saved.png');
  await download.saveAs(file);
  await assertmodel(file, 5.7, 77);
});

// What of the page lies outside the screen's width, and where the picture is shown.
const layout = page =>
  page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const outside = [...document.querySelectorAll('body *')]
      .map(e => [e, e.getBoundingClientRect()])
      .filter(([, r]) => r.width && (r.left < 0 || r.right > width))
      .map(
        ([e, r]) =>
          `${e.tagName.toLowerCase()}${e.id ? '#' + e.id : ''} from ${r.left} to ${r.right}`,
      );
    const p = document.getElementById('picture'),
      r = p.getBoundingClientRect();
    return {
      width,
      innerWidth,
      scrollWidth: document.documentElement.scrollWidth,
      outside,
      picture: {
        left: r.left,
        width: r.width,
        height: r.height,
        bottom: r.bottom,
        frame: [p.width, p.height],
      },
    };
  });

function assertfits(seen, screen) {
  const what = JSON.stringify(seen);
  assert.equal(seen.innerWidth, screen, 'the page is laid out wider than the screen: ' + what);
  assert.ok(seen.scrollWidth <= screen, 'the page scrolls sideways: ' + what);
  assert.deepEqual(seen.outside, [], 'parts of the page are off the screen: ' + what);
}

describe('the page fits the screen, with the picture 1:1 wherever 800 pixels fit', () => {
  const cases = [
    // where, screen, link, what is on show, the picture's width on the screen (0: hidden)
    ['desktop', 1280, 800, '?c=5.7&r=24684', 'picture', 800],
    ['desktop', 1000, 900, '?c=5.7&r=24684', 'picture', 800],
    ['desktop', 800, 900, '?c=5.7&r=24684', 'picture', 800],
    ['desktop', 500, 900, '?c=5.7&r=24684', 'picture', 500],
    ['phone', 360, 740, '?c=5.7&r=24684', 'picture', 360],
    ['phone', 360, 740, '', 'ask', 0],
    ['phone', 360, 740, '?c=abc', 'ended', 0],
  ];
  for (const [where, w, h, query, shown, width] of cases) {
    test(`${where} ${w}×${h}, index.html${query}: the ${shown}`, async t => {
      const page = await open(t, query, where === 'phone' ? phone : desktop);
      await page.setViewportSize({ width: w, height: h });
      if (shown === 'picture') await pictures(page, 1);
      else await until(page, `#${shown} shown`, id => !document.getElementById(id).hidden, shown);
      const seen = await layout(page);
      assertfits(seen, w);
      const what = JSON.stringify(seen.picture);
      assert.equal(seen.picture.width, width, "the picture's width: " + what);
      assert.equal(seen.picture.height, (width * 3) / 4, 'the picture is not 4:3: ' + what);
      assert.deepEqual(seen.picture.frame, [800, 600], "the canvas's own frame: " + what);
      if (w >= 800)
        // the heading and the words above it leave the whole picture in the first screen
        assert.ok(seen.picture.bottom <= h, 'the picture runs off the first screen: ' + what);
    });
  }
});

describe('on a phone: 360×740, touch', () => {
  test("toDataURL and the saved PNG are the model's 800×600 picture", async t => {
    const page = await open(t, '?c=5.7&r=24684', phone);
    await pictures(page, 1);
    await assertmodel(await canvaspng(page, 'phone.png'), 5.7, 24684);
    const [download] = await Promise.all([page.waitForEvent('download', wait), page.tap('#save')]);
    assert.equal(download.suggestedFilename(), 'roessler-c5.70.png');
    const file = path.join(tmp, 'phone-saved.png');
    await download.saveAs(file);
    await assertmodel(file, 5.7, 24684);
  });

  test('a tap on the picture gives it the keys, with no zoom; New start and End by tap', async t => {
    const page = await open(t, '?c=5.7&r=24684', phone);
    await pictures(page, 1);
    await page.tap('.keys');
    assert.notEqual(await activeid(page), 'picture', 'a tap elsewhere left the picture the keys');
    await page.tap('#picture');
    await page.tap('#picture'); // a double tap zooms a page that lets it
    assert.equal(await activeid(page), 'picture', 'the tap did not give the picture the keys');
    assert.equal(await page.evaluate(() => visualViewport.scale), 1, 'the tap zoomed');

    await page.tap('#newstart');
    const r2 = await pictures(page, 2);
    assert.notEqual(r2, 24684, 'New start drew the same start again');
    await assertmodel(await canvaspng(page, 'phone-newstart.png'), 5.7, r2);

    await page.tap('#end');
    await until(page, 'the end', () => !document.getElementById('ended').hidden);
    assert.equal(await page.evaluate(() => window.roessler.ended), 0);
    assert.equal(await page.evaluate(() => window.roessler.pictures.length), 2);
    assert.equal(await consoletext(page), `${params(5.7)}\n${HINT}\nt = 1000.0 `);
    assertfits(await layout(page), 360);
    await page.tap('#restart');
    await pictures(page, 3);
    assert.equal(await activeid(page), 'picture', 'the picture has not the keys after the restart');
  });

  test('the slider and the number field work by touch', async t => {
    const page = await open(t, '?c=5.7&r=5', phone);
    await pictures(page, 1);
    // A finger on the thumb, moved right by half the track, in steps.
    const [left, top, width, height] = await page.$eval('#slider', e => {
      const r = e.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    const x = left + (width * (5.7 - 1.999)) / (20.01 - 1.999),
      y = top + height / 2;
    const cdp = await phone.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    for (let i = 1; i <= 10; i++)
      await cdp.send('Input.dispatchTouchEvent', {
        type: 'touchMove',
        touchPoints: [{ x: x + (i * width) / 20, y }],
      });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const c = await page.$eval('#slider', e => e.value);
    assert.ok(Number(c) > 12, `the drag moved the slider to ${c}`);
    await until(
      page,
      `the picture for c = ${c}`,
      v => {
        const p = window.roessler.pictures,
          last = p[p.length - 1];
        return last.c === v && last.end !== null;
      },
      c,
    );
    assert.equal(await page.$eval('#cvalue', e => e.value), c);
    const p = await page.evaluate(() => window.roessler.pictures);
    await assertmodel(await canvaspng(page, 'phone-slider.png'), Number(c), p[p.length - 1].r);

    // The number field: a tap, then what the phone's keyboard types.
    await page.tap('#cvalue');
    assert.equal(await activeid(page), 'cvalue', 'the tap did not reach the number field');
    await page.fill('#cvalue', '10');
    await page.keyboard.press('Enter');
    await until(page, 'the picture for c = 10', () => {
      const p = window.roessler.pictures,
        last = p[p.length - 1];
      return last.c === '10' && last.end !== null;
    });
    assert.equal(await page.$eval('#slider', e => e.value), '10');
    assert.equal(
      await activeid(page),
      'cvalue',
      'the new picture took the keys from the number field',
    );
    assert.equal(await page.evaluate(() => visualViewport.scale), 1, 'the field zoomed');
  });
});

// The orbit diagram under the picture, and what the current c does.

const orbitsbin = process.env.ROESSLER_ORBITS;

// Runs roessler-orbits of the native build with args; returns its stdout.
function orbits(args) {
  assert.ok(
    orbitsbin && fs.existsSync(orbitsbin),
    `ROESSLER_ORBITS must name roessler-orbits of a native build (./check sets it), got '${orbitsbin}'`,
  );
  return new Promise(resolve => {
    execFile(orbitsbin, args, (err, stdout, stderr) => {
      assert.equal(err, null, `roessler-orbits ${args.join(' ')}: ${stdout} ${stderr}`);
      resolve(stdout);
    });
  });
}

// The command's row for the c given as text: its period ('2' or 'chaotic'), exponents,
// dimension, and a cycle's time and multiplier.
async function at(c, a = '0.2', b = '0.2') {
  const [, period, l1, l2, l3, dimension, time, multiplier] = (
    await orbits(['--a', a, '--b', b, '--at', c])
  )
    .trim()
    .split('\n')[1]
    .split(',');
  return {
    period,
    lyap: Number(l1),
    l: [l1, l2, l3].map(Number),
    dimension: Number(dimension),
    time,
    multiplier,
  };
}

// Column k's c across from...to, as the command's columns have it.
const columnc = (from, to, k) => from + ((k + 0.5) * (to - from)) / 800;

// Waits until strip n (1 for the first, one more for each zoom) is complete; returns its record.
async function strip(page, n) {
  await until(
    page,
    `strip ${n} complete`,
    k => {
      const s = window.roessler.strips;
      return (
        s.length >= k &&
        s[k - 1].end !== null &&
        document.getElementById('orbits').getAttribute('aria-busy') === 'false'
      );
    },
    n,
  );
  return page.evaluate(k => window.roessler.strips[k - 1], n);
}

// Where column k of the strip is on the screen, half way down its plot, once it is in view.
const column = (page, k) =>
  page.$eval(
    '#orbits',
    (e, k) => {
      e.scrollIntoView({ block: 'center' });
      const r = e.getBoundingClientRect();
      return [r.left + ((k + 0.5) / 800) * r.width, r.top + 0.45 * r.height];
    },
    k,
  );

// Waits until the last picture is the complete one for c, given as text; returns its r.
async function picturefor(page, c) {
  await until(
    page,
    `the picture for c = ${c}`,
    v => {
      const p = window.roessler.pictures,
        last = p[p.length - 1];
      return last && last.c === v && last.end !== null;
    },
    c,
  );
  return page.evaluate(() => window.roessler.pictures.at(-1).r);
}

// What the page says of the current c: its period, exponents, dimension and cycle, once
// they are there.
async function explained(page) {
  await until(
    page,
    'the period and exponent',
    () => document.getElementById('explain').getAttribute('aria-busy') === 'false',
  );
  return page.evaluate(() => {
    const $ = id => document.getElementById(id);
    return {
      at: $('explainat').textContent,
      period: $('period').textContent,
      lyap: $('lyapunov').textContent,
      value: Number($('lyapunov').dataset.value),
      settled: $('settled').textContent,
      l: ($('spectrum').dataset.exponents || '').split(',').map(Number),
      dimension: Number($('spectrum').dataset.dimension),
      time: $('cycle').dataset.time,
      multiplier: $('cycle').dataset.multiplier,
      cycle: $('cycle').textContent,
      branch: $('branch').textContent,
    };
  });
}

// The page's numbers are the command's, each to the places the command writes.
async function assertcommand(page, c, a = '0.2', b = '0.2') {
  const [shown, cmd] = await Promise.all([explained(page), at(c, a, b)]);
  const what = `c = ${c}, a = ${a}, b = ${b}: the page ${JSON.stringify(shown)}, the command ${JSON.stringify(cmd)}`;
  assert.equal(
    shown.at,
    a === '0.2' && b === '0.2' ? `c = ${c}` : `c = ${c}, a = ${a}, b = ${b}`,
    what,
  );
  assert.equal(shown.period, cmd.period === 'chaotic' ? 'chaotic' : `period ${cmd.period}`, what);
  assert.ok(Math.abs(shown.value - cmd.lyap) <= 0.00005 + 1e-12, what);
  assert.equal(shown.lyap, (Math.abs(shown.value) < 0.0005 ? 0 : shown.value).toFixed(3), what);
  assert.match(
    shown.settled,
    /^\(-?\d\.\d{3} after half the run of 20000, -?\d\.\d{3} after all of it\)$/,
    what,
  );
  for (let i = 0; i < 3; i++) assert.ok(Math.abs(shown.l[i] - cmd.l[i]) <= 0.00005 + 1e-12, what);
  assert.ok(Math.abs(shown.dimension - cmd.dimension) <= 0.0005 + 1e-12, what);
  if (cmd.period === 'chaotic') {
    assert.equal(cmd.time, '', what);
    assert.equal(shown.cycle, '', what);
  } else {
    assert.equal(Number(shown.time).toFixed(6), cmd.time, what);
    assert.equal(Number(shown.multiplier).toFixed(6), cmd.multiplier, what);
    assert.equal(
      shown.cycle,
      `: a cycle of ${cmd.time} time units, its multiplier ${cmd.multiplier}`,
      what,
    );
  }
}

// How many columns of the strip have a lit pixel in the plot.
const lit = page =>
  page.$eval('#orbits', e => {
    const d = e.getContext('2d').getImageData(0, 0, 800, 180).data;
    let columns = 0;
    for (let x = 0; x < 800; x++) {
      let any = false;
      for (let y = 0; y < 180; y++) {
        const i = (y * 800 + x) * 4;
        if (d[i] + d[i + 1] + d[i + 2] > 60) any = true;
      }
      columns += any;
    }
    return columns;
  });

describe('the orbit diagram under the picture', () => {
  test("on two cores it starts once the first picture is drawn, completes, and 5.7 has the command's numbers", async t => {
    // Two cores, and the page's clock at each worker it starts.
    const page = await open(t, '?c=5.7&r=24684', desktop, () => {
      Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => 2 });
      window.hired = [];
      window.Worker = class extends Worker {
        constructor(...args) {
          super(...args);
          window.hired.push(performance.now());
        }
      };
    });
    await pictures(page, 1);
    const s = await strip(page, 1);
    const p = await page.evaluate(() => window.roessler.pictures[0]);
    const hired = await page.evaluate(() => window.hired);
    const what = `strip ${JSON.stringify(s)}, picture ${JSON.stringify(p)}, workers started at ${JSON.stringify(hired)}`;
    assert.deepEqual([s.from, s.to], [2, 20], what);
    // the orbit work never delays the first picture: nothing of it starts while it is drawn
    assert.equal(hired.length, 2, 'two workers once no picture is drawn: ' + what);
    assert.ok(
      hired.every(when => when > p.end) && s.first > p.end,
      'the strip was computed beside the first picture: ' + what,
    );
    assert.equal(await lit(page), 800, 'a column of the strip is empty');
    await assertcommand(page, '5.7');
    // the first picture is still the model's, the strip computing beside it
    await assertmodel(await canvaspng(page, 'strip-5.7.png'), 5.7, 24684);
  });

  test('Prove proves the cycle on show, as roessler-orbits --cycle --prove does', async t => {
    const page = await open(t, '?c=2.5&r=1');
    await pictures(page, 1);
    await assertcommand(page, '2.5');
    await page.click('#prove');
    await until(
      page,
      'the proof',
      () => document.getElementById('proof').dataset.time !== undefined,
    );
    const shown = await page.evaluate(() => {
      const e = document.getElementById('proof');
      return {
        text: e.textContent,
        time: e.dataset.time.split(','),
        multiplier: e.dataset.multiplier.split(','),
      };
    });
    const row = (await orbits(['--cycle', '1', '--at', '2.5', '--prove']))
      .trim()
      .split('\n')[1]
      .split(',');
    const what = `the page ${JSON.stringify(shown)}, the command ${row}`;
    assert.equal(shown.text, ', proved for the flow, stable', what);
    assert.deepEqual(row.slice(8, 10), ['yes', 'stable'], what);
    // the same cycle of the flow: the page's bounds and the command's overlap, each tight
    for (const [got, lo] of [
      [shown.time, 10],
      [shown.multiplier, 16],
    ]) {
      const [a, b] = got.map(Number),
        [c, d] = [row[lo], row[lo + 1]].map(Number);
      assert.ok(a <= d && c <= b && b - a < 1e-8, what);
    }
  });

  test("a click at the column of 3.5 draws that c's period 2, as the command has it", async t => {
    const page = await open(t, '?c=5.7&r=1');
    await pictures(page, 1);
    await strip(page, 1);
    const k = Math.floor(((3.5 - 2) / 18) * 800),
      c = String(columnc(2, 20, k)); // 3.49625
    const [x, y] = await column(page, k);
    await page.mouse.move(x, y);
    assert.equal(await page.$eval('#hover', e => e.textContent), `c = ${c}: period 2`);
    await page.mouse.click(x, y);
    const r = await picturefor(page, c);
    assert.equal(await consoletext(page), `${params(Number(c))}\n${HINT}\nt = 1000.0 `);
    assert.equal(await page.$eval('#link', e => e.getAttribute('href')), `?c=${c}&r=${r}`);
    assert.equal(await page.$eval('#cvalue', e => e.value), c);
    assert.equal(await page.$eval('#slider', e => e.value), '3.496');
    await assertcommand(page, c);
    await assertmodel(await canvaspng(page, 'strip-click.png'), Number(c), r);
    // two points on the return map, and the marker on the column
    const marks = await page.$eval('#returnmap', e => {
      const d = e.getContext('2d').getImageData(0, 0, e.width, e.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4)
        n += d[i] === 0xff && d[i + 1] === 0x80 && d[i + 2] === 0x50;
      return n;
    });
    assert.equal(marks, 2 * 9, 'the return map of a period-2 orbit is two 3×3 points');
  });

  test('over a column whose maxima do not repeat the pointer says what --at solves there', async t => {
    const page = await open(t, '?c=5.7&r=1');
    await pictures(page, 1);
    await strip(page, 1);
    // 8.85125 and 16.61375 linger in chaos for longer than their columns run, before
    // the windows' 5- and 3-cycles; 5.70125 is chaos
    for (const [k, want] of [
      [304, '5'],
      [649, '3'],
      [164, 'chaotic'],
    ]) {
      const c = String(columnc(2, 20, k));
      await page.mouse.move(...(await column(page, k)));
      await until(
        page,
        `the period of c = ${c} solved`,
        () => !document.getElementById('hover').textContent.endsWith('solving…'),
      );
      const said = await page.$eval('#hover', e => e.textContent);
      const row = await at(c);
      assert.equal(row.period, want, `--at ${c}`);
      assert.equal(said, `c = ${c}: ${periodtext(row.period)}`);
    }
  });

  test('a Shift-drag zooms into the columns it spans, and the link keeps the zoom', async t => {
    const page = await open(t, '?c=3.5&r=7');
    await pictures(page, 1);
    await strip(page, 1);
    const [x0, y] = await column(page, 44),
      [x1] = await column(page, 89);
    await page.keyboard.down('Shift');
    await page.mouse.move(x0, y);
    await page.mouse.down();
    await page.mouse.move((x0 + x1) / 2, y);
    await page.mouse.move(x1, y);
    await page.mouse.up();
    await page.keyboard.up('Shift');
    const s = await strip(page, 2);
    // columns 44...89: from 2 + 44 * 0.0225 to 2 + 90 * 0.0225, to a thousandth of the span
    assert.deepEqual([s.from, s.to], [2.99, 4.025]);
    assert.deepEqual(
      await page.evaluate(() => [
        document.getElementById('from').value,
        document.getElementById('to').value,
      ]),
      ['2.99', '4.025'],
    );
    const r = await page.evaluate(() => window.roessler.pictures[0].r);
    assert.equal(
      await page.$eval('#link', e => e.getAttribute('href')),
      `?c=3.5&r=${r}&from=2.99&to=4.025`,
    );
    assert.equal(await lit(page), 800, 'a column of the zoomed strip is empty');
    assert.equal(
      await page.evaluate(() => window.roessler.pictures.length),
      1,
      'the zoom drew a picture',
    );

    // A click picks the zoomed column's c, the command's own for that column.
    const csv = path.join(tmp, 'zoom.csv');
    await orbits(['--columns', '800', '--from', '2.99', '--to', '4.025', '--csv', csv]);
    const cs = [
      ...new Set(
        fs
          .readFileSync(csv, 'utf8')
          .trim()
          .split('\n')
          .slice(1)
          .map(l => l.split(',')[0]),
      ),
    ];
    assert.equal(cs.length, 800);
    for (const k of [0, 407, 799]) {
      await page.mouse.click(...(await column(page, k)));
      const c = String(columnc(2.99, 4.025, k));
      await picturefor(page, c);
      assert.ok(
        Math.abs(Number(c) - Number(cs[k])) <= 1e-9 * Number(c),
        `column ${k}: the page ${c}, the command ${cs[k]}`,
      );
    }
    assert.equal(
      await page.evaluate(() => window.roessler.strips.length),
      2,
      'a click redrew the strip',
    );
  });

  test("a link's range too narrow for the strip's columns is refused; the page goes on", async t => {
    const page = await open(t, '?c=5.7&r=1&from=3&to=3.0000000000000004');
    await pictures(page, 1);
    const note = 'from and to are too close for 800 columns of distinct c';
    await until(page, 'the note', n => document.getElementById('zoomnote').textContent === n, note);
    await until(page, 'the whole range', () => {
      const s = window.roessler.strips;
      return s.length > 0 && s.at(-1).from === 2 && s.at(-1).to === 20 && s.at(-1).end !== null;
    });
    assert.deepEqual(await page.$$eval('#from, #to', es => es.map(e => e.value)), ['2', '20']);
    assert.equal(await page.$eval('#link', e => e.getAttribute('href')), '?c=5.7&r=1');
  });

  test('the fields zoom and the link opens the zoom; Whole range goes back', async t => {
    const page = await open(t, '?c=5.7&r=3&from=5&to=6');
    await pictures(page, 1);
    let s = await strip(page, 1);
    assert.deepEqual([s.from, s.to], [5, 6]);
    assert.equal(await page.$eval('#link', e => e.getAttribute('href')), '?c=5.7&r=3&from=5&to=6');
    assert.equal(await page.$eval('#whole', e => e.disabled), false);

    // not a range: nothing is computed, and the page says why
    const outside = `from and to must be numbers from ${cmin} to ${cmax}`;
    for (const [a, b, note] of [
      ['7', '6', 'from must be less than to'],
      ['1', '6', outside],
      ['', '6', outside],
      [String(cmin - 0.001), '6', outside],
      ['5', String(cmax + 0.001), outside],
      ['3', '3.0000000000000004', 'from and to are too close for 800 columns of distinct c'],
    ]) {
      await page.fill('#from', a);
      await page.fill('#to', b);
      await page.click('#zoom button');
      assert.equal(await page.$eval('#zoomnote', e => e.textContent), note, `from ${a} to ${b}`);
    }
    assert.equal(await page.evaluate(() => window.roessler.strips.length), 1);
    assert.deepEqual(
      await page.$$eval('#slider, #cvalue', es => es.map(e => [Number(e.min), Number(e.max)])),
      [
        [cmin, cmax],
        [cmin, cmax],
      ],
      'the slider and the number field',
    );

    await page.fill('#from', '3.8');
    await page.fill('#to', '3.9');
    await page.press('#to', 'Enter');
    s = await strip(page, 2);
    assert.deepEqual([s.from, s.to], [3.8, 3.9]);
    assert.equal(await page.$eval('#zoomnote', e => e.textContent), '');
    assert.equal(
      await page.$eval('#link', e => e.getAttribute('href')),
      '?c=5.7&r=3&from=3.8&to=3.9',
    );
    const k = 500,
      c = String(columnc(3.8, 3.9, k));
    await page.mouse.move(...(await column(page, k)));
    assert.equal(
      await page.$eval('#hover', e => e.textContent).then(t => t.replace(/: .*/, '')),
      `c = ${c}`,
    );
    assert.match(
      await page.$eval('#hover', e => e.textContent),
      /: (period \d+|chaotic|solving…)$/,
    );

    await page.click('#whole');
    s = await strip(page, 3);
    assert.deepEqual([s.from, s.to], [2, 20]);
    assert.equal(await page.$eval('#link', e => e.getAttribute('href')), '?c=5.7&r=3');
    assert.equal(await page.$eval('#whole', e => e.disabled), true);
  });

  test('on a phone a tap picks a column and a drag follows the finger', async t => {
    const page = await open(t, '?c=5.7&r=9', phone);
    await pictures(page, 1);
    await strip(page, 1);
    assertfits(await layout(page), 360);
    const c1 = String(columnc(2, 20, 66));
    await page.tap('#orbits', {
      position: await page.$eval('#orbits', e => ({
        x: (66.5 / 800) * e.getBoundingClientRect().width,
        y: 20,
      })),
    });
    await picturefor(page, c1);
    await assertcommand(page, c1);

    // A finger from column 300 to column 500, in steps.
    const [x0, y] = await column(page, 300),
      [x1] = await column(page, 500);
    const cdp = await phone.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x0, y }] });
    for (let i = 1; i <= 10; i++)
      await cdp.send('Input.dispatchTouchEvent', {
        type: 'touchMove',
        touchPoints: [{ x: x0 + (i * (x1 - x0)) / 10, y }],
      });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const last = await page.$eval('#cvalue', e => e.value);
    const k = Math.round(((Number(last) - 2) / 18) * 800 - 0.5);
    assert.ok(
      k >= 495 && k <= 500 && last === String(columnc(2, 20, k)),
      `the drag ended at c = ${last}`,
    );
    const r = await picturefor(page, last);
    await assertmodel(await canvaspng(page, 'strip-drag.png'), Number(last), r);
    assert.equal(await page.evaluate(() => visualViewport.scale), 1, 'the touch zoomed');
  });

  test("the explanation says where the cycle's branch is stable, as --follow finds its ends", async t => {
    for (const [c, p, low, high] of [
      ['2.5', 1, 'the end of the range', 'its doubling'],
      ['3.5', 2, "the 1-cycle's doubling", 'its doubling'],
      ['5.25', 3, 'a fold', 'its doubling'],
    ]) {
      const page = await open(t, `?c=${c}&r=1`);
      await pictures(page, 1);
      const shown = await explained(page);
      // the first bifurcation each way, from the command's list of them in order
      const ends = [];
      for (const end of ['1.999', '20.01']) {
        const [first] = (
          await orbits(['--cycle', String(p), '--at', c, '--follow', end, '--csv', '/dev/null'])
        )
          .trim()
          .split('\n')
          .slice(1);
        ends.push(first ? first.split(',')[0] : Number(end).toFixed(8));
      }
      assert.equal(
        shown.branch,
        `; stable on its branch from c = ${ends[0]} (${low}) to c = ${ends[1]} (${high})`,
        `c = ${c}: ${JSON.stringify(shown)}`,
      );
    }
  });

  test('the branches switch draws the 1-, 2- and 3-cycles as --follow follows them, stable and unstable', async t => {
    const page = await open(t, '?c=5.7&r=1');
    await strip(page, 1);
    await page.click('#branches');
    await until(page, 'the branches', () => window.roessler.strips[0].branches !== undefined);
    await page.evaluate(() => new Promise(r => requestAnimationFrame(r)));
    const pixels = () =>
      page.$eval('#orbits', e => Array.from(e.getContext('2d').getImageData(0, 0, 800, 180).data));
    const on = await pixels();
    const colour = (d, x, y) => d.slice(4 * (y * 800 + x), 4 * (y * 800 + x) + 3).join(',');
    const stable = '0,230,0',
      unstable = '0,150,255',
      xtop = 5 * Math.ceil((2.1 * 20) / 5);
    // each cycle of the command's branches at its c's column and its x's row, in its colour
    const misses = [];
    let n = 0;
    for (const [p, c0] of [
      [1, '2.5'],
      [2, '3.5'],
      [3, '5.25'],
    ])
      for (const end of ['2', '20'])
        for (const row of (await orbits(['--cycle', String(p), '--at', c0, '--follow', end]))
          .trim()
          .split('\n')
          .slice(1)) {
          const f = row.split(','),
            c = Number(f[0]),
            x = Number(f[5]);
          const k = Math.floor(((c - 2) / 18) * 800),
            y = 179 - Math.floor((x / xtop) * 180);
          if (k < 0 || k > 799 || y < 0 || y > 179) continue;
          n++;
          const got = colour(on, k, y),
            want = f[9] === 'yes' ? stable : unstable;
          if (got !== want) misses.push(`${p}-cycle at c = ${c}: ${got}, not ${want}`);
        }
    assert.ok(n > 200, `${n} cycles`);
    assert.ok(
      misses.length <= n / 20,
      `${misses.length} of ${n}: ${misses.slice(0, 10).join('; ')}`,
    );
    await page.click('#branches');
    await page.evaluate(() => new Promise(r => requestAnimationFrame(r)));
    const off = await pixels();
    const left = [];
    for (let i = 0; i < off.length; i += 4) {
      const px = off.slice(i, i + 3).join(',');
      if (px === stable || px === unstable) left.push(i / 4);
    }
    assert.deepEqual(left.slice(0, 5), [], 'branch pixels left with the switch off');
  });

  test("the strip's maxima are the command's, with the browser's vectors or without them", async t => {
    const csv = path.join(tmp, 'strip.csv');
    await orbits(['--columns', '800', '--maxima', '64', '--csv', csv]);
    const rows = fs
      .readFileSync(csv, 'utf8')
      .trim()
      .split('\n')
      .slice(1)
      .map(l => l.split(',').map(Number));
    const ks = [0, 137, 400, 799];
    const seen = {};
    for (const vectors of [true, false]) {
      const page = await desktop.newPage();
      t.after(() => page.close());
      if (!vectors)
        // a browser without WebAssembly's 128-bit vectors: its probe module is refused
        await page.addInitScript(() => {
          const validate = WebAssembly.validate;
          WebAssembly.validate = bytes => (bytes.byteLength < 64 ? false : validate(bytes));
        });
      await page.goto(base + '?c=5.7&r=1');
      await strip(page, 1);
      assert.equal(
        await page.evaluate(() => window.roessler.corefile()),
        vectors ? 'orbits.wasm' : 'orbits-scalar.wasm',
      );
      seen[vectors] = await page.evaluate(ks => ks.map(k => window.roessler.maxima(k)), ks);
      ks.forEach((k, i) => {
        const want = rows.slice(64 * k, 64 * k + 64);
        const got = seen[vectors][i];
        assert.equal(got.length, 64, `column ${k}`);
        got.forEach((x, j) =>
          assert.ok(
            Math.abs(x - want[j][1]) <= 5e-7 && Math.abs(columnc(2, 20, k) - want[j][0]) < 1e-9,
            `column ${k}, maximum ${j}: the page ${x}, the command ${want[j]}`,
          ),
        );
      });
    }
    assert.deepEqual(seen[false], seen[true], 'the same maxima bit for bit without the vectors');
  });

  test('without the orbit core the picture still draws, and the strip says why', async t => {
    const page = await desktop.newPage();
    t.after(() => page.close());
    await page.route('**/orbits.wasm', route => route.fulfill({ status: 404, body: 'gone' }));
    await page.goto(base + '?c=5.7&r=24684');
    await pictures(page, 1);
    await until(
      page,
      'the strip given up',
      () => document.getElementById('orbits').getAttribute('aria-busy') === 'false',
    );
    assert.equal(
      await page.$eval('#stripnote', e => e.textContent),
      'The orbit diagram could not be computed here: orbits.wasm: 404',
    );
    assert.deepEqual(
      await page.evaluate(() => [
        document.getElementById('explain').getAttribute('aria-busy'),
        document.getElementById('lyapunov').textContent,
      ]),
      ['false', ''],
      'the page still waits for an explanation',
    );
    assert.equal(
      await page.$eval('#plane', e => e.getAttribute('aria-busy')),
      'false',
      'the plane still waits',
    );
    await assertmodel(await canvaspng(page, 'nocore.png'), 5.7, 24684);
  });
});

// The parameter plane beside the picture.

// Waits until plane n (one more for each new range) is complete; returns its record.
async function planedone(page, n) {
  await until(
    page,
    `plane ${n} complete`,
    k => {
      const p = window.roessler.planes;
      return (
        p.length >= k &&
        p[k - 1].end !== null &&
        document.getElementById('plane').getAttribute('aria-busy') === 'false'
      );
    },
    n,
  );
  return page.evaluate(k => window.roessler.planes[k - 1], n);
}

// The command's plane of range p ({ axis, other, from, to, bottom, top }) on the page's
// fine grid, with the options more: its PNG file and its CSV rows, row by row from the
// bottom.
async function commandplane(p, name, more = []) {
  const png = path.join(tmp, name + '.png'),
    csv = path.join(tmp, name + '.csv');
  await orbits([
    '--plane',
    p.axis,
    p.axis === 'a' ? '--b' : '--a',
    String(p.other),
    '--from',
    String(p.from),
    '--to',
    String(p.to),
    '--bottom',
    String(p.bottom),
    '--top',
    String(p.top),
    '--columns',
    '200',
    '--rows',
    '150',
    '--png',
    png,
    '--csv',
    csv,
    ...more,
  ]);
  return {
    png,
    rows: fs
      .readFileSync(csv, 'utf8')
      .trim()
      .split('\n')
      .slice(1)
      .map(l => l.split(',')),
  };
}

// The pixels of #plane that differ from those of the PNG file, decoded by the browser:
// how many, and the first few as [x, y, page, file].
const planediff = (page, file) =>
  page.evaluate(
    async url => {
      const img = new Image();
      img.src = url;
      await img.decode();
      const pen = new OffscreenCanvas(img.width, img.height).getContext('2d');
      pen.drawImage(img, 0, 0);
      const want = pen.getImageData(0, 0, img.width, img.height).data;
      const canvas = document.getElementById('plane');
      if (canvas.width !== img.width || canvas.height !== img.height)
        return { size: [canvas.width, canvas.height] };
      const got = canvas.getContext('2d').getImageData(0, 0, img.width, img.height).data;
      let n = 0;
      const first = [];
      for (let i = 0; i < want.length; i += 4)
        if (
          got[i] !== want[i] ||
          got[i + 1] !== want[i + 1] ||
          got[i + 2] !== want[i + 2] ||
          got[i + 3] !== want[i + 3]
        ) {
          if (n++ < 5)
            first.push([
              (i / 4) % img.width,
              Math.floor(i / 4 / img.width),
              [...got.slice(i, i + 4)],
              [...want.slice(i, i + 4)],
            ]);
        }
      return { n, first };
    },
    'data:image/png;base64,' + fs.readFileSync(file).toString('base64'),
  );

// Where point (k, j) of the 200×150 grid is on the screen, once the plane is in view.
const planepoint = (page, k, j) =>
  page.$eval(
    '#plane',
    async (e, [k, j]) => {
      const { planearea: area } = await import('./numbers.js'); // as roessler-orbits --plane draws it
      e.scrollIntoView({ block: 'center' });
      const r = e.getBoundingClientRect();
      const x = area.left + ((k + 0.5) * (area.right - area.left + 1)) / 200;
      const y = area.bottom + 1 - ((j + 0.5) * (area.bottom - area.top + 1)) / 150;
      return [r.left + (x / 800) * r.width, r.top + (y / 600) * r.height];
    },
    [k, j],
  );

const periodtext = p =>
  ({ chaotic: 'chaotic', rest: 'at rest', escapes: 'escapes', periodic: 'periodic' })[p] ||
  `period ${p}`;

describe('the parameter plane beside the picture', () => {
  test("the curves switch draws the command's --curves 3 over it, pixel for pixel, and takes them off", async t => {
    const page = await open(t, '?c=5.7&r=1');
    const p = await planedone(page, 1);
    await page.click('#planecurves');
    await until(
      page,
      'the curves drawn',
      () =>
        window.roessler.planes[0].curves !== undefined &&
        document.getElementById('plane').getAttribute('aria-busy') === 'false',
    );
    const drawn = await commandplane(p.range, 'plane-curves', ['--curves', '3']);
    assert.deepEqual(
      await planediff(page, drawn.png),
      { n: 0, first: [] },
      "the page's plane with its curves and the command's PNG with --curves 3",
    );
    const plain = await commandplane(p.range, 'plane-plain');
    const over = (await planediff(page, plain.png)).n;
    assert.ok(over > 100, `the curves cover ${over} pixels of the plane without them`);
    await page.click('#planecurves');
    await until(
      page,
      'the curves taken off',
      () => !document.getElementById('planecurves').checked,
    );
    await page.evaluate(() => new Promise(r => setTimeout(() => requestAnimationFrame(r), 100)));
    assert.deepEqual(
      await planediff(page, plain.png),
      { n: 0, first: [] },
      "the page's plane without its curves and the command's PNG",
    );
  });

  test("it comes coarse, then fine: the command's --plane on the same grid, pixel for pixel, and the pointer reads it", async t => {
    const page = await open(t, '?c=5.7&r=1');
    const p = await planedone(page, 1);
    const what = JSON.stringify(p);
    assert.deepEqual(
      p.range,
      { axis: 'a', other: 0.2, from: 4, to: 14, bottom: 0.1, top: 0.35 },
      what,
    );
    assert.ok(p.coarse !== null && p.coarse < p.end, 'no coarse view before the fine one: ' + what);
    const cmd = await commandplane(p.range, 'plane-a');
    assert.deepEqual(
      await planediff(page, cmd.png),
      { n: 0, first: [] },
      "the page's plane and the command's PNG",
    );
    // the viewer's own row, the shrimp-rich top left, a point of chaos, the last point
    for (const [k, j] of [
      [130, 60],
      [20, 140],
      [180, 20],
      [199, 149],
    ]) {
      await page.mouse.move(...(await planepoint(page, k, j)));
      const text = await page.$eval('#planehover', e => e.textContent);
      const [c, a, b, period, lyap] = cmd.rows[j * 200 + k];
      const m = /^c = ([^,]+), a = ([^,]+), b = ([^:]+): ([^,]+)(?:, exponent (.*))?$/.exec(text);
      const where = `point (${k}, ${j}): the page '${text}', the command ${cmd.rows[j * 200 + k]}`;
      assert.ok(m, where);
      [c, a, b].forEach((v, i) =>
        assert.ok(Math.abs(Number(m[i + 1]) - Number(v)) <= 1e-9 * Number(v), where),
      );
      assert.equal(m[4], periodtext(period), where);
      assert.equal(m[5], period === 'escapes' ? undefined : lyap, where);
    }
  });

  test("a click explains the point with the command's numbers; on the viewer's row it draws that c", async t => {
    const page = await open(t, '?c=5.7&r=1');
    await pictures(page, 1);
    await planedone(page, 1);
    const centre = (lo, hi, n, i) => String(lo + ((i + 0.5) * (hi - lo)) / n);
    const [k, j] = [30, 120],
      c = centre(4, 14, 200, k),
      a = centre(0.1, 0.35, 150, j);
    await page.mouse.click(...(await planepoint(page, k, j)));
    await assertcommand(page, c, a, '0.2');
    assert.equal(
      await page.evaluate(() => window.roessler.pictures.length),
      1,
      'the click drew a picture',
    );
    const sketch = await page.$eval('#sketch', e => {
      const d = e.getContext('2d').getImageData(0, 0, e.width, e.height).data;
      let lit = 0;
      for (let i = 0; i < d.length; i += 4) lit += d[i] + d[i + 1] + d[i + 2] > 60;
      return lit;
    });
    assert.ok(sketch > 100, `the attractor's sketch has ${sketch} lit pixels`);

    // row 60 holds a = 0.2, the viewer's own family: the click draws c there
    const c2 = centre(4, 14, 200, 77);
    await page.mouse.click(...(await planepoint(page, 77, 60)));
    const r = await picturefor(page, c2);
    await assertcommand(page, c2);
    await assertmodel(await canvaspng(page, 'plane-click.png'), Number(c2), r);
  });

  test('a drag zooms, the link keeps it, b goes up by the switch, and Whole plane goes back', async t => {
    const page = await open(t, '?c=5.7&r=5');
    await pictures(page, 1);
    await planedone(page, 1);
    const [x0, y0] = await planepoint(page, 40, 100),
      [x1, y1] = await planepoint(page, 90, 60);
    await page.mouse.move(x0, y0);
    await page.mouse.down();
    await page.mouse.move((x0 + x1) / 2, (y0 + y1) / 2);
    await page.mouse.move(x1, y1);
    await page.mouse.up();
    const p = await planedone(page, 2);
    const z = p.range,
      what = JSON.stringify(p);
    // the columns 40...90 and rows 60...100 it spans, each end to a thousandth of the span
    assert.ok(
      Math.abs(z.from - 6) <= 0.03 &&
        Math.abs(z.to - 8.55) <= 0.03 &&
        Math.abs(z.bottom - 0.2) <= 0.003 &&
        Math.abs(z.top - 0.2683) <= 0.003 &&
        z.axis === 'a' &&
        z.other === 0.2,
      what,
    );
    for (const [v, places] of [
      [z.from, 3],
      [z.to, 3],
      [z.bottom, 5],
      [z.top, 5],
    ])
      assert.equal(v, Number(v.toFixed(places)), `not to a thousandth of the span: ${what}`);
    const zoom = `&plane=a&pfrom=${z.from}&pto=${z.to}&pbottom=${z.bottom}&ptop=${z.top}`;
    assert.equal(await page.$eval('#link', e => e.getAttribute('href')), '?c=5.7&r=5' + zoom);
    assert.equal(await page.$eval('#planewhole', e => e.disabled), false);
    assert.equal(
      await page.evaluate(() => window.roessler.pictures.length),
      1,
      'the drag drew a picture',
    );
    const cmd = await commandplane(z, 'plane-zoom');
    assert.deepEqual(
      await planediff(page, cmd.png),
      { n: 0, first: [] },
      "the zoomed plane and the command's PNG",
    );

    // the link opens the zoom
    const again = await open(t, '?c=5.7&r=5' + zoom);
    assert.deepEqual((await again.evaluate(() => window.roessler.planes[0])).range, z);
    await again.close();

    const whole = { axis: 'a', other: 0.2, from: 4, to: 14, bottom: 0.1, top: 0.35 };
    await page.click('#planewhole');
    await until(page, 'the whole plane', () => window.roessler.planes.length === 3);
    assert.deepEqual(await page.evaluate(() => window.roessler.planes[2].range), whole);
    assert.equal(await page.$eval('#link', e => e.getAttribute('href')), '?c=5.7&r=5');
    assert.equal(await page.$eval('#planewhole', e => e.disabled), true);

    await page.selectOption('#planeaxis', 'b');
    await until(page, 'the plane of b', () => window.roessler.planes.length === 4);
    assert.deepEqual(
      await page.evaluate(() => window.roessler.planes[3].range),
      Object.assign(whole, { axis: 'b' }),
    );
    assert.equal(await page.$eval('#link', e => e.getAttribute('href')), '?c=5.7&r=5&plane=b');
    assert.equal(await page.$eval('#planewhole', e => e.disabled), true);
  });
});

// The list at the head of a C++ file of the page: the names under each heading line
// ("//   name(...)" or "//   name  what it is"), and the Module.<name> its code uses.
function contract(file) {
  const text = fs.readFileSync(path.join(here, '../../web', file), 'utf8');
  const head = text.slice(0, text.indexOf('#include'));
  const lists = {};
  let heading = 'hooks';
  for (const line of head.split('\n')) {
    if (/^\/\/ (Exported|Hooks)/.test(line))
      heading = /^\/\/ Exported/.test(line) ? 'exported' : 'hooks';
    const m = /^\/\/   (\w+)/.exec(line);
    if (m) (lists[heading] ||= []).push(m[1]);
  }
  const code = text.slice(text.indexOf('#include')).replace(/\/\/.*$/gm, '');
  const used = [...new Set([...code.matchAll(/Module\.(\w+)/g)].map(m => m[1]))];
  const kept = [...code.matchAll(/EMSCRIPTEN_KEEPALIVE \w+ (\w+)\(/g)].map(m => m[1]);
  return { lists, used, kept };
}
const same = (a, b, what) => assert.deepEqual([...a].sort(), [...b].sort(), what);

describe('the C++ modules and the page name the same hooks', () => {
  test('web/page.cpp and program.js; web/orbits.cpp and core.js', async t => {
    const page = await open(t, '?c=5.7&r=1');
    await pictures(page, 1);
    const viewer = contract('page.cpp');
    same(viewer.used, viewer.lists.hooks, 'the hooks page.cpp uses and those its list names');
    same(
      await page.evaluate(() => window.roessler.hooks),
      viewer.lists.hooks,
      'the hooks program.js supplies',
    );
    const core = contract('orbits.cpp');
    same(core.used, core.lists.hooks, 'the hooks orbits.cpp uses and those its list names');
    same(core.kept, core.lists.exported, 'what orbits.cpp exports and what its list names');
    const js = await page.evaluate(() => window.roessler.core);
    same(js.hooks, core.lists.hooks, 'the hooks core.js names');
    same(js.exported, core.lists.exported, 'the exports core.js names');
  });
});
