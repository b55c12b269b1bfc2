// Takes a screenshot of the page once its first picture, its orbit diagram, the
// explanation and the parameter plane are complete, down to the end of its text: as a
// phone shows it (360×740, touch), or in a desktop window WIDTH pixels wide.
// docs/page-phone.png and docs/page.png are made with it (npm ci in this folder first).
//
// usage: node screenshot.mjs URL OUT.png [WIDTH]
//
// URL is a link to the served page, e.g. http://localhost:8000/index.html?c=5.7&r=24684
// with python3 -m http.server -d build-web/web 8000 running.

import { chromium } from 'playwright-core';

const [url, out, width] = process.argv.slice(2);
if (!url || !out || (width !== undefined && !/^\d+$/.test(width))) {
  console.error('usage: node screenshot.mjs URL OUT.png [WIDTH]');
  process.exit(2);
}
const screen =
  width === undefined
    ? { viewport: { width: 360, height: 740 }, isMobile: true, hasTouch: true }
    : { viewport: { width: Number(width), height: 2400 } };
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
});
try {
  const page = await (await browser.newContext(screen)).newPage();
  await page.goto(url);
  await page.waitForFunction(
    () => {
      const p = window.roessler.pictures;
      return (
        p.length &&
        p[0].end !== null &&
        document.getElementById('orbits').getAttribute('aria-busy') === 'false' &&
        document.getElementById('explain').getAttribute('aria-busy') === 'false' &&
        document.getElementById('plane').getAttribute('aria-busy') === 'false'
      );
    },
    null,
    { timeout: 120000 },
  );
  const bottom = await page.evaluate(
    () => Math.ceil(document.body.getBoundingClientRect().bottom) + 16,
  );
  const { width: w, height: h } = screen.viewport;
  await page.screenshot({ path: out, clip: { x: 0, y: 0, width: w, height: Math.min(bottom, h) } });
} finally {
  await browser.close();
}
