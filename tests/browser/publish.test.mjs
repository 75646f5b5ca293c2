// The venue page in a real browser (the Debian chromium-headless-shell),
// against the simulator and the program's publishing parts, on 127.0.0.1
// only: the first snapshot and finishes as they are pushed, follows kept
// across a reload, the stale sign, hostile names shown as text, no
// sideways scrolling at 360 px, and screenshots at 390 x 844; the stream
// overlays on a transparent background over a sample picture, and the
// stream delay holding a new finish back.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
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
function run(program, args, env = process.env) {
  const child = spawn(program, args, { stdio: ['pipe', 'pipe', 'inherit'], env });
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

// settings: lines for the program's settings store, one of its own.
async function startRace(simArgs, settings = []) {
  const sim = run(SIM, ['--listen', '127.0.0.1:0', ...simArgs]);
  const simPort = (await sim.waitFor(/^listening 127\.0\.0\.1:\d+/)).split(':')[1];
  const config = mkdtempSync(join(tmpdir(), 'glidepane-settings-'));
  mkdirSync(join(config, 'Skarvin'));
  writeFileSync(join(config, 'Skarvin', 'Glidepane.conf'), ['[General]', ...settings, ''].join('\n'));
  const harness = run(HARNESS, ['--sim', simPort], { ...process.env, XDG_CONFIG_HOME: config });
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

  test('surnames stay whole on a phone, in the last finisher\'s large type too', async () => {
    const page = await newPage(360, 740);
    for (const [path, rows] of [['/', '#last-finisher .row'], ['/results?run=1', '#results .row']]) {
      await page.goto(race.url + path, { waitUntil: 'domcontentloaded' });
      await page.waitForSelector(rows, { timeout: WAIT_MS });
      // Every row given the simulator's longest surname, then every word on
      // one line: a word cut in two has its characters' boxes at two heights.
      // Measured in the same turn, so no push redraws the rows in between.
      const cut = await page.evaluate(() => {
        const words = [];
        for (const name of document.querySelectorAll('.name')) {
          name.textContent = 'HALVORSEN, Anders';
          const node = name.firstChild;
          for (const m of node.textContent.matchAll(/\S+/g)) {
            const range = document.createRange();
            range.setStart(node, m.index);
            range.setEnd(node, m.index + m[0].length);
            if (new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size > 1) words.push(m[0]);
          }
        }
        return words;
      });
      assert.deepEqual(cut, [], `${path}: ${cut.join(' / ')}`);
    }
    await page.goto(race.url + '/', { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('#last-finisher .row', { timeout: WAIT_MS });
    await page.screenshot({ path: join(SHOTS, 'names-360x740.png') });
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
    // Bars and their zero line read in one turn: a push in between may draw
    // the chart anew at another scale.
    const { bars, zero } = await page.$eval('#bib-chart-r1', (chart) => ({
      bars: [...chart.querySelectorAll('rect')].map((r) => ({
        lead: Number(r.getAttribute('data-lead')), cls: r.getAttribute('class'),
        height: r.getBBox().height, top: r.getBBox().y, bottom: r.getBBox().y + r.getBBox().height })),
      zero: Number(chart.querySelector('line.zero').getAttribute('y1')),
    }));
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

  test('each state of the link, a recording never as live', async () => {
    const page = await newPage();
    await page.goto(race.url + '/', { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('#leaders');
    for (const [state, expected] of [
      ['live', null],
      ['noanswer', /^No update since \d\d:\d\d:\d\d$/],
      ['lost', /^Connection lost, no update since \d\d:\d\d:\d\d$/],
      ['reconnecting', /^Reconnecting, no update since \d\d:\d\d:\d\d$/],
      ['recording', /^Replay of a recording, not live$/],
    ]) {
      race.harness.send('link ' + state);
      await race.harness.waitFor(new RegExp('^ok link ' + state + '$'));
      await page.waitForFunction((source) => {
        const s = document.getElementById('stale');
        return source === null ? s.hidden : !s.hidden && new RegExp(source).test(s.textContent);
      }, { timeout: WAIT_MS }, expected && expected.source);
      // The tab of the racers on course names a recording for what it is.
      assert.equal(await page.$eval('#nav-live', (a) => a.textContent), state === 'recording' ? 'Replay' : 'Live');
      await page.screenshot({ path: join(SHOTS, `link-${state}-390x844.png`) });
    }
    // The page's own copy of the snapshot says so too.
    const snapshot = await page.evaluate(() => fetch('/api/v1/snapshot.json').then((r) => r.json()));
    assert.equal(snapshot.race.link.state, 'recording');
    assert.equal(snapshot.race.link.since, undefined);
    race.harness.send('link live');
    await page.waitForFunction(() => document.getElementById('stale').hidden, { timeout: WAIT_MS });
    assert.equal(await page.$eval('#nav-live', (a) => a.textContent), 'Live');
    await page.close();
  });
});

describe('the stream overlays', () => {
  let race;
  before(async () => {
    // Two runs, a start every 0.75 s: finishes, splits and a start gate all along.
    // The desktop's stream delay: 1 s, for every overlay that names none.
    race = await startRace(['--speed', '40', '--competitors', '80', '--head-start', '200'], ['StreamDelaySeconds=1']);
    processes.push(race.sim, race.harness);
    await race.harness.waitFor(/^course /);
  });

  async function overlayPage() {
    const page = await browser.newPage();
    await page.setViewport({ width: 1920, height: 1080, deviceScaleFactor: 1 });
    page.on('console', (m) => { if (/Content Security Policy|Refused to/.test(m.text())) cspErrors.push(m.text()); });
    // When each bib first stands on the card, by this page's clock.
    await page.evaluateOnNewDocument(() => {
      window.__shownAt = {};
      new MutationObserver((changes) => {
        for (const c of changes) {
          const bib = c.target.dataset && c.target.dataset.bib;
          if (c.target.id === 'card' && bib && !(bib in window.__shownAt)) window.__shownAt[bib] = Date.now();
        }
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-bib'] });
    });
    return page;
  }

  // A winter picture drawn on a canvas (no file is needed), the overlay's
  // transparent screenshot laid over it, and the overlay's alpha where it
  // has no card and where it has one.
  async function overSamplePicture(png, box, name) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1920, height: 1080, deviceScaleFactor: 1 });
    await page.setContent('<body style="margin:0"><canvas id="c" width="1920" height="1080"></canvas></body>');
    const alpha = await page.evaluate(async (data, box) => {
      const ctx = document.getElementById('c').getContext('2d');
      const sky = ctx.createLinearGradient(0, 0, 0, 600);
      sky.addColorStop(0, '#5b8fd6'); sky.addColorStop(1, '#cfe3f7');
      ctx.fillStyle = sky; ctx.fillRect(0, 0, 1920, 1080);
      ctx.fillStyle = '#f4f7fb';
      ctx.beginPath(); ctx.moveTo(0, 520); ctx.lineTo(1920, 380); ctx.lineTo(1920, 1080); ctx.lineTo(0, 1080); ctx.fill();
      for (let i = 0; i < 6; i++) {
        ctx.fillStyle = i % 2 ? '#1f4fd1' : '#d11f2c';
        ctx.fillRect(300 + i * 260, 560 + (i % 2) * 120, 14, 110);
      }
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const layer = document.createElement('canvas');
      layer.width = 1920; layer.height = 1080;
      const overlay = layer.getContext('2d');
      overlay.drawImage(image, 0, 0);
      ctx.drawImage(image, 0, 0);
      const at = (x, y) => overlay.getImageData(x, y, 1, 1).data[3];
      return { corner: at(4, 4), middle: at(960, 300), card: at(Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)) };
    }, png.toString('base64'), box);
    await page.screenshot({ path: join(SHOTS, name) });
    await page.close();
    return alpha;
  }

  for (const [kind, query] of [['finish', '?hold=0'], ['oncourse', ''], ['top', '?n=8'], ['start', '']]) {
    test(`/overlay/${kind} on a transparent background`, async () => {
      const page = await overlayPage();
      const response = await page.goto(`${race.url}/overlay/${kind}${query}`, { waitUntil: 'domcontentloaded' });
      assert.match(response.headers()['content-security-policy'], /default-src 'none'/);
      await page.waitForSelector('#card.shown', { timeout: 20000 });
      // Once the card has come in.
      await page.waitForFunction(() => getComputedStyle(document.getElementById('card')).opacity === '1');
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgba(0, 0, 0, 0)');
      const box = await (await page.$('#card')).boundingBox();
      const png = await page.screenshot({ omitBackground: true });
      const alpha = await overSamplePicture(png, box, `overlay-${kind}-1920x1080.png`);
      assert.equal(alpha.corner, 0, 'no background beside the card');
      assert.equal(alpha.middle, 0, 'no background above the card');
      assert.ok(alpha.card > 0, 'the card itself is drawn');
      await page.close();
    });
  }

  test('the overlays take their look from the address and ignore what is not a colour', async () => {
    const page = await overlayPage();
    await page.goto(`${race.url}/overlay/top?text=ff0&size=24&back=<b>x`, { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('#card.shown', { timeout: 20000 });
    const [colour, size, back] = await page.evaluate(() => {
      const card = getComputedStyle(document.getElementById('card'));
      return [getComputedStyle(document.body).color, getComputedStyle(document.body).fontSize, card.backgroundColor];
    });
    assert.equal(colour, 'rgb(255, 255, 0)');
    assert.equal(size, '24px');
    assert.equal(back, 'rgba(10, 22, 40, 0.86)');
    await page.close();
  });

  test('the stream delay holds a new finish back by the set time', async () => {
    // Without a delay (the address wins over the desktop), the desktop's 1 s, the address's 2 s.
    const delays = [['?delay=0', 0], ['', 1000], ['?delay=2', 2000]];
    const pages = [];
    for (let i = 0; i < delays.length; ++i) pages.push(await overlayPage());
    await Promise.all(pages.map((page, i) =>
      page.goto(`${race.url}/overlay/finish${delays[i][0]}${delays[i][0] ? '&' : '?'}hold=0`, { waitUntil: 'domcontentloaded' })));
    const [live] = pages;
    // A finisher that no page had when it opened.
    const before = await live.evaluate(() => Object.keys(window.__shownAt));
    await live.waitForFunction((old) => Object.keys(window.__shownAt).some((b) => !old.includes(b)),
      { timeout: 20000 }, before);
    const bib = await live.evaluate((old) => Object.keys(window.__shownAt).find((b) => !old.includes(b)), before);
    const liveAt = await live.evaluate((b) => window.__shownAt[b], bib);
    for (let i = 1; i < pages.length; ++i) {
      const wanted = delays[i][1];
      await pages[i].waitForFunction((b) => b in window.__shownAt, { timeout: wanted + 5000 }, bib);
      const heldAt = await pages[i].evaluate((b) => window.__shownAt[b], bib);
      console.log(`bib ${bib}: shown ${heldAt - liveAt} ms after the overlay without a delay (set ${wanted} ms)`);
      assert.ok(Math.abs(heldAt - liveAt - wanted) <= 100, `held back ${heldAt - liveAt} ms, not ${wanted}`);
    }
    for (const page of pages) await page.close();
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
