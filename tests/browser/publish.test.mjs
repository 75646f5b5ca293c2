// The venue page in a real browser (the Debian chromium-headless-shell),
// against the simulator and the program's publishing parts, on 127.0.0.1
// only: the first snapshot and finishes as they are pushed, follows kept
// across a reload, the stale sign, hostile names shown as text, no
// sideways scrolling at 360 px, and screenshots at 390 x 844.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const SIM = process.env.GLIDEPANE_SIM;
const HARNESS = process.env.GLIDEPANE_HARNESS;
const CHROME = process.env.GLIDEPANE_CHROME || '/usr/bin/chromium-headless-shell';
const SHOTS = process.env.GLIDEPANE_SCREENSHOTS || mkdtempSync(join(tmpdir(), 'glidepane-shots-'));
// Bounds that only keep a broken run from hanging; the measured times are printed.
const WAIT_MS = 5000;

// A child process whose standard output lines are kept and can be waited for.
function run(program, args) {
  const child = spawn(program, args, { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = [];
  const waiters = [];
  let partial = '';
  child.stdout.on('data', (chunk) => {
    partial += chunk.toString();
    let at;
    while ((at = partial.indexOf('\n')) >= 0) {
      const line = partial.slice(0, at);
      partial = partial.slice(at + 1);
      lines.push(line);
      for (const w of [...waiters]) if (w.test(line)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(line); }
    }
  });
  return {
    child,
    lines,
    send(text) { child.stdin.write(text + '\n'); },
    waitFor(pattern, ms = WAIT_MS) {
      const seen = lines.find((l) => pattern.test(l));
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve, reject) => {
        const w = { test: (l) => pattern.test(l), resolve };
        waiters.push(w);
        setTimeout(() => reject(new Error(`no line ${pattern} from ${program} within ${ms} ms`)), ms);
      });
    },
    stop() { child.kill('SIGTERM'); },
  };
}

async function startRace(simArgs) {
  const sim = run(SIM, ['--listen', '127.0.0.1:0', ...simArgs]);
  const simPort = (await sim.waitFor(/^listening 127\.0\.0\.1:\d+/)).split(':')[1];
  const harness = run(HARNESS, ['--sim', simPort]);
  const port = (await harness.waitFor(/^publishing \d+/)).split(' ')[1];
  return { sim, harness, url: `http://127.0.0.1:${port}` };
}

let browser;
const processes = [];
const cspErrors = [];

async function newPage(width = 390, height = 844) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  page.on('console', (m) => { if (/Content Security Policy|Refused to/.test(m.text())) cspErrors.push(m.text()); });
  return page;
}

before(async () => {
  assert.ok(SIM && HARNESS, 'GLIDEPANE_SIM and GLIDEPANE_HARNESS name the simulator and the harness');
  mkdirSync(SHOTS, { recursive: true });
  browser = await puppeteer.launch({
    executablePath: CHROME,
    headless: 'shell',
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--no-proxy-server'],
  });
});

after(async () => {
  if (browser) await browser.close();
  for (const p of processes) p.stop();
});

describe('a live race', () => {
  let race;
  before(async () => {
    // A minute of race per 1.5 seconds: a start every 0.75 s, runs of 1.4 to 1.9 s.
    race = await startRace(['--speed', '40', '--competitors', '25', '--one-run']);
    processes.push(race.sim, race.harness);
    await race.harness.waitFor(/^course /);
  });

  test('the first snapshot, then each finish as it is pushed', async () => {
    const page = await newPage();
    const started = Date.now();
    await page.goto(race.url + '/', { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('#leaders', { timeout: WAIT_MS });
    console.log(`first snapshot shown ${Date.now() - started} ms after the page was asked for`);
    await page.waitForSelector('#next-starters .row', { timeout: WAIT_MS });

    const known = race.harness.lines.length;
    let finish;
    for (let i = 0; i < 200 && !finish; i++) {
      const line = await race.harness.waitFor(/^course \d+ \d+/, 20000);
      const fresh = race.harness.lines.slice(known).filter((l) => /^course \d+ \d+$/.test(l));
      const last = race.harness.lines.slice(0, known).filter((l) => /^course /.test(l)).pop() || '';
      const candidate = fresh.find((l) => l.split(' ')[2] !== last.split(' ')[2]);
      if (candidate) finish = candidate;
      else if (line) await new Promise((r) => setTimeout(r, 100));
    }
    assert.ok(finish, 'a finisher arrives');
    const [, at, bib] = finish.split(' ');
    await page.waitForFunction((b) => {
      const first = document.querySelector('#finished .row');
      return first && first.dataset.bib === b;
    }, { timeout: WAIT_MS }, bib);
    console.log(`finish of bib ${bib} shown ${Date.now() - Number(at)} ms after its reply`);
    await page.screenshot({ path: join(SHOTS, 'live-390x844.png') });
    await page.close();
  });

  test('follows survive a reload and stay on top', async () => {
    const page = await newPage();
    await page.goto(race.url + '/results?run=1', { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('#results .row');
    const bib = await page.$eval('#results .row:last-child', (row) => row.dataset.bib);
    // A tap as the browser delivers it; evaluated in the page, so a push that
    // redraws the list in between cannot leave the tap on a row that is gone.
    await page.evaluate((b) => document.querySelector(`#results .row[data-bib="${b}"]`).click(), bib);
    await page.waitForSelector(`#following .row[data-bib="${bib}"].followed`, { timeout: WAIT_MS });
    await page.reload({ waitUntil: 'domcontentloaded' });
    await page.waitForSelector(`#following .row[data-bib="${bib}"].followed`, { timeout: WAIT_MS });
    assert.ok(await page.$(`#results .row[data-bib="${bib}"].followed`), 'highlighted in the list too');
    await page.screenshot({ path: join(SHOTS, 'results-390x844.png') });
    await page.goto(race.url + '/', { waitUntil: 'domcontentloaded' });
    await page.waitForSelector(`#following .row[data-bib="${bib}"]`, { timeout: WAIT_MS });
    await page.close();
  });

  test('the bib page draws the gap to the leader where the numbers put it', async () => {
    const page = await newPage();
    await page.goto(race.url + '/', { waitUntil: 'domcontentloaded' });
    // A finisher behind the leader, with a time at every point.
    const handle = await page.waitForFunction(async () => {
      const message = await (await fetch('/api/v1/snapshot.json', { cache: 'no-store' })).json();
      const block = message.race.genders[message.race.current];
      const c = Object.values(block.competitors).find((x) => x.splits && x.splits.r1 &&
        x.splits.r1.length === block.intervals + 1 && x.splits.r1.every((p) => typeof p.lead === 'number') &&
        x.splits.r1[x.splits.r1.length - 1].rank > 1);
      return c ? { bib: c.bib, leads: c.splits.r1.map((p) => p.lead) } : null;
    }, { timeout: 20000, polling: 200 });
    const { bib, leads } = await handle.jsonValue();
    await page.goto(race.url + '/bib/' + bib, { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('#bib-chart-r1 rect');
    const bars = await page.$$eval('#bib-chart-r1 rect', (rects) => rects.map((r) => ({
      lead: Number(r.getAttribute('data-lead')), cls: r.getAttribute('class'),
      height: r.getBBox().height, top: r.getBBox().y, bottom: r.getBBox().y + r.getBBox().height })));
    const zero = await page.$eval('#bib-chart-r1 line.zero', (l) => Number(l.getAttribute('y1')));
    // The page may have had a newer version than the one asked for: the
    // finish of a finisher does not change, the leader's may have.
    assert.equal(bars.length, leads.length);
    const largest = Math.max(100, ...bars.map((b) => Math.abs(b.lead)));
    for (const bar of bars) {
      assert.equal(bar.cls, bar.lead >= 0 ? 'behind' : 'ahead');
      if (bar.lead >= 0) assert.ok(Math.abs(bar.bottom - zero) < 0.5, 'behind rises from the line');
      else assert.ok(Math.abs(bar.top - zero) < 0.5, 'ahead hangs from the line');
    }
    const tallest = bars.find((b) => Math.abs(b.lead) === largest);
    if (tallest) {
      for (const bar of bars) {
        assert.ok(Math.abs(bar.height / tallest.height - Math.max(Math.abs(bar.lead), 1) / largest) < 0.02 ||
          Math.abs(bar.lead) < largest / 100, `bar of ${bar.lead} in proportion`);
      }
    }
    await page.screenshot({ path: join(SHOTS, 'bib-chart-390x844.png') });
    await page.close();
  });

  test('the stale sign while the timing program does not answer', async () => {
    const page = await newPage();
    await page.goto(race.url + '/', { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('#leaders');
    assert.equal(await page.$eval('#stale', (s) => s.hidden), true);
    race.harness.send('link noanswer');
    await page.waitForFunction(() => {
      const s = document.getElementById('stale');
      return !s.hidden && /^No update since \d\d:\d\d:\d\d$/.test(s.textContent);
    }, { timeout: WAIT_MS });
    await page.screenshot({ path: join(SHOTS, 'stale-390x844.png') });
    race.harness.send('link live');
    await page.waitForFunction(() => document.getElementById('stale').hidden, { timeout: WAIT_MS });
    await page.close();
  });
});

describe('names as the timing program sent them', () => {
  let race;
  before(async () => {
    const log = join(mkdtempSync(join(tmpdir(), 'glidepane-replay-')), 'hostile.log');
    await new Promise((resolve, reject) => {
      const writer = spawn(HARNESS, ['--write-replay', log], { stdio: 'inherit' });
      writer.on('exit', (code) => (code === 0 ? resolve() : reject(new Error('replay not written'))));
    });
    race = await startRace(['--replay', log]);
    processes.push(race.sim, race.harness);
    await race.harness.waitFor(/^course /);
  });

  test('markup in a name is shown as text, never run', async () => {
    const page = await newPage();
    await page.goto(race.url + '/', { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('#finished .row');
    const names = await page.$$eval('.name', (all) => all.map((n) => n.textContent));
    assert.ok(names.includes('<img src=x onerror=window.__pwned=1>'), names.join(' / '));
    assert.equal(await page.$$eval('main img', (all) => all.length), 0);
    assert.equal(await page.evaluate(() => window.__pwned), undefined);
    await page.close();
  });

  test('no sideways scrolling at 360 px with the longest names', async () => {
    const page = await newPage(360, 740);
    for (const path of ['/', '/results?run=1', '/results?run=combined', '/bib/2']) {
      await page.goto(race.url + path, { waitUntil: 'domcontentloaded' });
      await page.waitForSelector('#main .row, #bib-details, #main .note');
      await page.waitForFunction(() => document.querySelector('#title').textContent !== 'Live results');
      const [scroll, width] = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
      assert.ok(scroll <= width, `${path}: ${scroll} px wide in ${width} px`);
    }
    await page.screenshot({ path: join(SHOTS, 'long-names-360.png'), fullPage: true });
    await page.close();
  });

  test('the page loads under its content-security policy without a refusal', () => {
    assert.deepEqual(cspErrors, []);
  });
});
