// The cycle on show in the explanation, its proof and its branch, and the branches
// drawn over the orbit diagram, against roessler-orbits --cycle.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  assertcommand,
  explained,
  open,
  orbits,
  pictures,
  start,
  stop,
  strip,
  until,
} from './harness.mjs';

before(start);
after(stop);

describe('the cycles of the orbit diagram and their branches', () => {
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
    const [head, row] = (await orbits(['--cycle', '1', '--at', '2.5', '--prove']))
      .trim()
      .split('\n')
      .map(l => l.split(','));
    const col = name => row[head.indexOf(name)];
    const what = `the page ${JSON.stringify(shown)}, the command ${row}`;
    assert.equal(shown.text, ', proved for the flow, stable', what);
    assert.deepEqual([col('proved'), col('stability')], ['yes', 'stable'], what);
    // the same cycle of the flow: the page's bounds and the command's overlap, each tight
    for (const [got, lo, hi] of [
      [shown.time, 'time_lo', 'time_hi'],
      [shown.multiplier, 'multiplier1_lo', 'multiplier1_hi'],
    ]) {
      const [a, b] = got.map(Number),
        [c, d] = [col(lo), col(hi)].map(Number);
      assert.ok(a <= d && c <= b && b - a < 1e-8, what);
    }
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

  test('the branches switch draws the 1-, 2- and 3-cycles as --follow follows them, and the cascade as --switch does, stable and unstable', async t => {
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
    // each cycle of the command's branches at its c's column and its x's row, in its colour,
    // but where a cycle of the other colour lies within two pixels of it (the two halves of
    // a branch about its fold, or a doubling's cycles about it), drawn over it or under
    const misses = [];
    let n = 0;
    const runs = [],
      cycles = [];
    for (const [p, c0] of [
      [1, '2.5'],
      [2, '3.5'],
      [3, '5.25'],
    ])
      for (const end of ['2', '20']) runs.push(['--cycle', String(p), '--at', c0, '--follow', end]);
    // up in c the 1-cycle's branch switches onto the 2-, 4- and 8-cycles
    runs.push(['--cycle', '1', '--at', '2.5', '--follow', '20', '--switch', '--depth', '3']);
    const periods = new Set();
    for (const args of runs)
      for (const row of (await orbits(args)).trim().split('\n').slice(1)) {
        const f = row.split(','),
          c = Number(f[0]),
          x = Number(f[5]);
        if (args.includes('--switch')) periods.add(f[3]);
        const k = Math.floor(((c - 2) / 18) * 800),
          y = 179 - Math.floor((x / xtop) * 180);
        if (k < 0 || k > 799 || y < 0 || y > 179) continue;
        cycles.push({ k, y, want: f[9] === 'yes' ? stable : unstable, p: f[3], c });
      }
    for (const cy of cycles) {
      const crowded = cycles.some(
        o => o.want !== cy.want && Math.abs(o.k - cy.k) <= 2 && Math.abs(o.y - cy.y) <= 2,
      );
      if (crowded) continue;
      n++;
      const got = colour(on, cy.k, cy.y);
      if (got !== cy.want) misses.push(`${cy.p}-cycle at c = ${cy.c}: ${got}, not ${cy.want}`);
    }
    assert.ok(n > 200, `${n} cycles`);
    assert.deepEqual([...periods].sort(), ['1', '2', '4', '8']);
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
});
