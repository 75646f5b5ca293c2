// The broker page (scripts/broker-page) in a real browser against a local
// mosquitto with a WebSocket listener, served over http from 127.0.0.1.
// mosquitto 2.0.11 binds its WebSocket listener to every interface whatever
// it is told, so this runs only in a private network namespace holding
// nothing but loopback (ctest starts it under `unshare -rn`).
// A node publisher sends the program's messages for the exact cases; with
// GLIDEPANE_BROKER_HARNESS set, the program's own publisher plays a whole race.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { createServer as createTcpServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import mqtt from 'mqtt';

const HERE = dirname(fileURLToPath(import.meta.url));
const CHROME = process.env.GLIDEPANE_CHROME || '/usr/bin/chromium-headless-shell';
const SHOTS = process.env.GLIDEPANE_SCREENSHOTS || mkdtempSync(join(tmpdir(), 'glidepane-shots-'));
const SIM = process.env.GLIDEPANE_SIM;
const HARNESS = process.env.GLIDEPANE_BROKER_HARNESS;
const WAIT_MS = 8000; // only keeps a broken run from hanging

function onlyLoopback() {
  // /proc/net/dev lists the interfaces of this process's network namespace.
  const names = readFileSync('/proc/net/dev', 'utf8').split('\n').slice(2)
    .map((l) => l.split(':')[0].trim()).filter(Boolean);
  return names.length === 1 && names[0] === 'lo';
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createTcpServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => { const { port } = server.address(); server.close(() => resolve(port)); });
  });
}

// A child process whose output lines are kept and can be waited for.
function run(program, args, stream = 'stdout') {
  const child = spawn(program, args, { stdio: ['pipe', 'pipe', 'pipe'] });
  const lines = [];
  const waiters = [];
  let partial = '';
  const read = (chunk) => {
    partial += chunk.toString();
    let at;
    while ((at = partial.indexOf('\n')) >= 0) {
      const line = partial.slice(0, at);
      partial = partial.slice(at + 1);
      lines.push(line);
      for (const w of [...waiters]) if (w.test(line)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(line); }
    }
  };
  child[stream].on('data', read);
  child[stream === 'stdout' ? 'stderr' : 'stdout'].pipe(process.stderr);
  return {
    lines,
    send(text) { child.stdin.write(text + '\n'); },
    waitFor(pattern, ms = WAIT_MS, from = 0) {
      const seen = lines.slice(from).find((l) => pattern.test(l));
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no line ${pattern} from ${program} within ${ms} ms`)), ms);
        waiters.push({ test: (l) => pattern.test(l), resolve: (l) => { clearTimeout(timer); resolve(l); } });
      });
    },
    kill(signal) { child.kill(signal); },
    stop() { child.kill('SIGTERM'); },
  };
}

// The page's folder, served as any static web server would.
function servePage(dir) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.md': 'text/plain; charset=utf-8' };
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^\/+/, '') || 'index.html';
    const file = join(dir, path);
    if (path.includes('..') || !existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- the program's messages ----
const racer = (id, bib, name, r1) => ({ bib, name, team: 'Valley Racing', r1 });
function race(competitors, leaders, finished = []) {
  return {
    current: 'men',
    link: { state: 'live' },
    genders: { men: { label: 'MEN', race: 'Broker Cup', event: 'Giant Slalom', runs: 1, competitors, leaders: { kind: 'r1', ids: leaders } } },
    course: { gender: 'men', run: 1, startGate: [], onCourse: [], finished },
  };
}
const RACE1 = race({
  c1: racer(1, '1', 'FIRST, Anna', { result: '58.10', st: 1, rank: 1 }),
  c2: racer(2, '2', 'SECOND, Berit', { result: '58.90', st: 1, rank: 2, gap: '+0.80' }),
}, ['c1', 'c2'], [{ bib: '2', name: 'SECOND, Berit', r1: '58.90' }]);
// Bib 3 wins: version 2.
const PATCH2 = {
  genders: { men: { competitors: {
    c3: racer(3, '3', 'THIRD, Cecilie', { result: '57.50', st: 1, rank: 1 }),
    c1: { r1: { rank: 2, gap: '+0.60' } }, c2: { r1: { rank: 3, gap: '+1.40' } },
  }, leaders: { ids: ['c3', 'c1', 'c2'] } } },
  course: { finished: [{ bib: '3', name: 'THIRD, Cecilie', r1: '57.50' }, { bib: '2', name: 'SECOND, Berit', r1: '58.90' }] },
};
const snapshot = (run, id, body, at = '10:00:0' + id) => ({ format: 1, run, id, at, gender: 'men', race: body });
const delta = (run, id, patch, from = id - 1) => ({ format: 1, run, id, from, at: '10:00:0' + id, patch });

let browser, broker, pageServer, pageDir, wsPort, mqttPort;
const processes = [];
const cspErrors = [];

async function publisher() {
  const client = mqtt.connect(`mqtt://127.0.0.1:${mqttPort}`, { reconnectPeriod: 0 });
  await new Promise((resolve, reject) => { client.once('connect', resolve); client.once('error', reject); });
  return {
    client,
    send(topic, message, retain = false) {
      return client.publishAsync(topic, JSON.stringify(message), { qos: 1, retain });
    },
    end() { return client.endAsync(); },
  };
}

async function newPage(query, width = 390, height = 844) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  page.on('console', (m) => { if (/Content Security Policy|Refused to/.test(m.text())) cspErrors.push(m.text()); });
  await page.goto(`http://127.0.0.1:${pageServer.address().port}/index.html${query}`, { waitUntil: 'domcontentloaded' });
  return page;
}
const leaderBibs = (page) => page.$$eval('#leaders .row', (rows) => rows.map((r) => r.dataset.bib).join(','));
const waitLeaders = (page, bibs) => page.waitForFunction((b) =>
  [...document.querySelectorAll('#leaders .row')].map((r) => r.dataset.bib).join(',') === b, { timeout: WAIT_MS }, bibs);
const shown = (page, id) => page.$eval('#' + id, (s) => (s.hidden ? '' : s.textContent));

before(async () => {
  assert.ok(onlyLoopback(), 'refusing to run outside a network namespace that holds only loopback (run under unshare -rn)');
  execFileSync('ip', ['link', 'set', 'lo', 'up']);
  mkdirSync(SHOTS, { recursive: true });
  [wsPort, mqttPort] = [await freePort(), await freePort()];
  const work = mkdtempSync(join(tmpdir(), 'glidepane-broker-'));
  const config = join(work, 'mosquitto.conf');
  writeFileSync(config, [
    'user root', 'persistence false', 'allow_anonymous true', 'log_dest stderr',
    'log_type subscribe', 'log_type unsubscribe', 'log_type information',
    `listener ${mqttPort} 127.0.0.1`, `listener ${wsPort} 127.0.0.1`, 'protocol websockets', ''].join('\n'));
  broker = run('mosquitto', ['-c', config], 'stderr');
  processes.push(broker);
  await broker.waitFor(/mosquitto version .* running/);

  pageDir = join(work, 'page');
  execFileSync('bash', [join(HERE, '../../scripts/broker-page'), pageDir, `ws://127.0.0.1:${wsPort}/`, 'test/cup']);
  pageServer = await servePage(pageDir);
  browser = await puppeteer.launch({
    executablePath: CHROME,
    headless: 'shell',
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--no-proxy-server'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (pageServer) pageServer.close();
  for (const p of processes) p.stop();
});

describe('a race from the node publisher', () => {
  test('the retained snapshot first, then each delta as it comes', async () => {
    const pub = await publisher();
    await pub.send('test/cup/status', { format: 1, state: 'live' }, true);
    await pub.send('test/cup/snapshot/men', snapshot('r1', 1, RACE1), true);
    const page = await newPage('?gender=men'); // broker and prefix from config.json
    await waitLeaders(page, '1,2');
    assert.equal(await page.$eval('#title', (t) => t.textContent), 'Broker Cup – MEN');
    assert.equal(await shown(page, 'stale'), '');

    await pub.send('test/cup/events/men', delta('r1', 2, PATCH2));
    await waitLeaders(page, '3,1,2');
    assert.equal(await page.$eval('#finished .row', (r) => r.dataset.bib), '3');
    await page.screenshot({ path: join(SHOTS, 'broker-live-390x844.png') });
    await page.close();
    await pub.end();
  });

  test('a delta that does not follow: catching up, the snapshot read again, then level', async () => {
    const pub = await publisher();
    await pub.send('test/cup/status', { format: 1, state: 'live' }, true);
    await pub.send('test/cup/snapshot/men', snapshot('r1', 1, RACE1), true);
    const page = await newPage('?gender=men&broker=' + encodeURIComponent(`ws://127.0.0.1:${wsPort}/`) + '&prefix=test/cup');
    await waitLeaders(page, '1,2');
    await pub.send('test/cup/events/men', delta('r1', 2, PATCH2));
    await waitLeaders(page, '3,1,2');

    const mark = broker.lines.length;
    // Versions 3 and 4 never came: the page keeps version 2 and reads the
    // snapshot again, which (version 1, older) it does not take.
    await pub.send('test/cup/events/men', delta('r1', 5, { genders: { men: { leaders: { ids: ['c2'] } } } }));
    await page.waitForFunction(() => !document.getElementById('catching-up').hidden, { timeout: WAIT_MS });
    assert.equal(await shown(page, 'catching-up'), 'Catching up…');
    await page.screenshot({ path: join(SHOTS, 'broker-catching-up-390x844.png') });
    await broker.waitFor(/^\d+: \S+ test\/cup\/snapshot\/men$/, WAIT_MS, mark); // unsubscribed
    await broker.waitFor(/^\d+: \S+ 1 test\/cup\/snapshot\/men$/, WAIT_MS, mark); // and subscribed again
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await leaderBibs(page), '3,1,2', 'what it had stays shown');
    await pub.send('test/cup/events/men', delta('r1', 6, { genders: { men: { leaders: { ids: ['c1'] } } } }));
    await pub.send('test/cup/events/men', delta('r1', 2, PATCH2)); // seen already
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await leaderBibs(page), '3,1,2', 'deltas that do not follow are dropped');

    // The program's next snapshot brings it level; the next delta applies.
    const six = race({ ...RACE1.genders.men.competitors, c3: PATCH2.genders.men.competitors.c3 }, ['c3', 'c2']);
    await pub.send('test/cup/snapshot/men', snapshot('r1', 6, six), true);
    await waitLeaders(page, '3,2');
    assert.equal(await shown(page, 'catching-up'), '');
    await pub.send('test/cup/events/men', delta('r1', 7, { genders: { men: { leaders: { ids: ['c2', 'c3'] } } } }));
    await waitLeaders(page, '2,3');

    // The program started again: another run starts over from its snapshot.
    await pub.send('test/cup/snapshot/men', snapshot('r2', 1, RACE1), true);
    await waitLeaders(page, '1,2');
    await page.close();
    await pub.end();
  });

  test('the program\'s status: stale and lost show the sign, live clears it', async () => {
    const pub = await publisher();
    await pub.send('test/cup/snapshot/men', snapshot('r1', 1, RACE1), true);
    await pub.send('test/cup/status', { format: 1, state: 'live' }, true);
    const page = await newPage('?gender=men');
    await waitLeaders(page, '1,2');
    for (const [state, since, expected, link] of [
      ['stale', '10:00:30', 'No update since 10:00:30'],
      ['live', undefined, ''],
      ['lost', '10:00:40', 'Reconnecting, no update since 10:00:40', 'reconnecting'],
      ['lost', undefined, 'Replay of a recording, not live', 'recording'],
      ['lost', undefined, 'Connection lost, no update since 10:00:01'], // a last will has no time: the last version's
    ]) {
      const message = since ? { format: 1, state, since } : { format: 1, state };
      if (link) message.link = link;
      await pub.send('test/cup/status', message, true);
      await page.waitForFunction((e) => {
        const s = document.getElementById('stale');
        return (s.hidden ? '' : s.textContent) === e;
      }, { timeout: WAIT_MS }, expected);
      assert.equal(await page.$eval('#nav-live', (a) => a.textContent), link === 'recording' ? 'Replay' : 'Live');
      if (state === 'lost') await page.screenshot({ path: join(SHOTS, `broker-${link || 'lost'}-390x844.png`) });
    }
    await page.close();
    // A page opened after the program vanished learns it from the retained status.
    const later = await newPage('?gender=men');
    await waitLeaders(later, '1,2');
    assert.equal(await shown(later, 'stale'), 'Connection lost, no update since 10:00:01');
    await later.close();
    await pub.send('test/cup/status', { format: 1, state: 'live' }, true);
    await pub.end();
  });

  test('hostile names are text, and 360 px never scrolls sideways', async () => {
    const pub = await publisher();
    const hostile = '<img src=x onerror=window.__pwned=1>';
    const long = 'WOLFESCHLEGELSTEINHAUSENBERGERDORFFVORALTERNWARENGEWISSENHAFTSCHAFERS, Hubert-Blaine Maximilian';
    const body = race({
      c1: { ...racer(1, '1', hostile, { result: '58.10', st: 1, rank: 1 }), team: 'Skiklubben Nordre Aker og Omegn Alpint Langt Lagnavn' },
      c2: racer(2, '2', long, { result: '58.90', st: 1, rank: 2, gap: '+0.80' }),
    }, ['c1', 'c2'], [{ bib: '1', name: hostile, r1: '58.10' }]);
    await pub.send('evil/cup/status', { format: 1, state: 'stale', since: '<b>x</b>' }, true);
    await pub.send('evil/cup/snapshot/men', snapshot('r1', 1, body), true);
    for (const view of ['', '&view=results&run=1', '&view=bib&bib=1']) {
      const page = await newPage('?gender=men&prefix=evil/cup' + view, 360, 740);
      await page.waitForSelector('#main .row, #bib-details', { timeout: WAIT_MS });
      const texts = await page.$$eval('.name, dd', (all) => all.map((n) => n.textContent));
      assert.ok(texts.includes(hostile), texts.join(' / '));
      assert.equal(await page.$$eval('main img, #stale b', (all) => all.length), 0);
      assert.equal(await page.evaluate(() => window.__pwned), undefined);
      assert.equal(await shown(page, 'stale'), 'No update since <b>x</b>');
      const [scroll, width] = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
      assert.ok(scroll <= width, `${view}: ${scroll} px wide in ${width} px`);
      if (!view) await page.screenshot({ path: join(SHOTS, 'broker-long-names-360.png'), fullPage: true });
      await page.close();
    }
    await pub.end();
  });

  test('moving to the other gender follows its topics', async () => {
    const pub = await publisher();
    const ladies = { ...race({ c9: racer(9, '9', 'NINTH, Ida', { result: '59.00', st: 1, rank: 1 }) }, ['c9']) };
    ladies.genders = { ladies: { ...ladies.genders.men, label: 'LADIES' } };
    await pub.send('test/cup/snapshot/men', snapshot('r1', 1, RACE1), true);
    await pub.send('test/cup/snapshot/ladies', { ...snapshot('r1', 1, ladies), gender: 'ladies' }, true);
    const page = await newPage('?gender=men');
    await waitLeaders(page, '1,2');
    await page.click('#nav-ladies');
    await waitLeaders(page, '9');
    const run1 = new URLSearchParams(await page.$eval('#nav-run1', (a) => a.getAttribute('href')));
    assert.deepEqual([run1.get('gender'), run1.get('view'), run1.get('run')], ['ladies', 'results', '1']);
    assert.ok(new URL(page.url()).search.includes('gender=ladies'));
    await page.close();

    // An address without a gender shows the one on course, and stays there
    // while the ladies' older snapshot still names men.
    await pub.send('test/cup/snapshot/men', snapshot('r1', 2, { ...RACE1, current: 'ladies' }), true);
    const unnamed = await newPage('');
    await waitLeaders(unnamed, '9');
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await leaderBibs(unnamed), '9');
    await unnamed.close();
    await pub.send('test/cup/snapshot/men', snapshot('r1', 3, RACE1), true);
    await pub.end();
  });

  test('the page reaches no broker its policy does not name', async () => {
    const page = await newPage('?gender=men&prefix=test/cup&broker=' + encodeURIComponent(`ws://127.0.0.2:${wsPort}/`));
    await page.waitForFunction(() => true);
    await new Promise((r) => setTimeout(r, 500));
    assert.ok(cspErrors.some((e) => /127\.0\.0\.2/.test(e)), cspErrors.join('\n'));
    cspErrors.length = 0;
    await page.close();
  });
});

describe('a whole race from the program', { skip: !(HARNESS && SIM) && 'GLIDEPANE_BROKER_HARNESS and GLIDEPANE_SIM not set' }, () => {
  test('live page and a page opened at the end show the same race; stale and a killed program shown', async () => {
    // A minute of race per 1.5 seconds: a start every 0.75 s, men then ladies;
    // the pages follow the ladies, on course at the end.
    const sim = run(SIM, ['--listen', '127.0.0.1:0', '--speed', '40', '--competitors', '15', '--one-run']);
    processes.push(sim);
    const simPort = (await sim.waitFor(/^listening 127\.0\.0\.1:\d+/)).split(':')[1];
    // What the program publishes, watched from outside: the newest delta and snapshot.
    const watch = mqtt.connect(`mqtt://127.0.0.1:${mqttPort}`, { reconnectPeriod: 0 });
    await new Promise((resolve) => watch.once('connect', resolve));
    let newestDelta = 0;
    let newestSnapshot = 0;
    watch.on('message', (name, payload) => {
      const m = JSON.parse(payload.toString());
      if (name.endsWith('/events/ladies')) newestDelta = Math.max(newestDelta, m.id);
      else newestSnapshot = m.id;
    });
    await watch.subscribeAsync(['sim/cup/snapshot/ladies', 'sim/cup/events/ladies'], { qos: 1 });
    const harness = run(HARNESS, ['--sim', simPort, '--broker', `127.0.0.1:${mqttPort}`, '--prefix', 'sim/cup', '--snapshot-interval', '1000']);
    processes.push(harness);
    await harness.waitFor(/^publishing/);

    const live = await newPage('?gender=ladies&prefix=sim/cup&view=results&run=1');
    await live.waitForSelector('#results .row', { timeout: 20000 });
    await sim.waitFor(/^finished/, 60000);
    // The program's polls bring the last changes a little after that.
    for (let seen = -1; seen !== harness.lines.length;) {
      seen = harness.lines.length;
      await new Promise((r) => setTimeout(r, 1500));
    }
    const last = harness.lines.filter((l) => /^course \d+ \d+$/.test(l)).pop();
    assert.ok(last, 'a finisher came');
    // Once the program's retained snapshot has caught up with its last delta,
    // a page opened now reads the same race as the one that followed it live.
    for (let i = 0; i < 150 && !(newestSnapshot && newestSnapshot >= newestDelta); i++) await new Promise((r) => setTimeout(r, 100));
    assert.ok(newestSnapshot >= newestDelta, `snapshot ${newestSnapshot} behind delta ${newestDelta}`);
    const fresh = await newPage('?gender=ladies&prefix=sim/cup&view=results&run=1');
    await fresh.waitForSelector('#results .row', { timeout: WAIT_MS });
    const text = (page) => page.$eval('#main', (m) => m.innerText);
    const expected = await text(fresh);
    await live.waitForFunction((t) => document.getElementById('main').innerText === t, { timeout: WAIT_MS }, expected)
      .catch(async () => assert.equal(await text(live), expected));
    assert.equal(await live.$$eval('#results .row', (rows) => rows.length), 15);
    await fresh.click('#nav-live');
    await fresh.waitForFunction((b) => { const r = document.querySelector('#finished .row'); return r && r.dataset.bib === b; },
      { timeout: WAIT_MS }, last.split(' ')[2]);

    harness.send('link noanswer');
    await live.waitForFunction(() => /^No update since \d\d:\d\d:\d\d$/.test(document.getElementById('stale').textContent) &&
      !document.getElementById('stale').hidden, { timeout: WAIT_MS });
    harness.send('link live');
    await live.waitForFunction(() => document.getElementById('stale').hidden, { timeout: WAIT_MS });
    harness.kill('SIGKILL'); // its last will says lost
    await fresh.waitForFunction(() => !document.getElementById('stale').hidden, { timeout: 60000 });
    await live.close();
    await fresh.close();
    await watch.endAsync();
  });
});

describe('the page under its content-security policy', () => {
  test('loads and runs without a refusal', () => {
    assert.deepEqual(cspErrors, []);
  });
});
