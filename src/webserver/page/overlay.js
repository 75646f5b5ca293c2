// The stream overlays (/overlay/finish, /overlay/oncourse, /overlay/top,
// /overlay/start): one card each on a transparent page, fed by the same
// snapshot and event stream as the venue page. Every text from the race is
// set with textContent, never as HTML.
//
// The stream delay lives here, in the page: the server sends every browser
// the same versions at once (the venue page must not wait), and only the
// overlay knows it is laid over a video that reaches viewers late. Each
// version is held back by the delay (?delay=N in the address, seconds, else
// the desktop's setting that the race carries as overlay.delay) and then
// shown in order.
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const kind = location.pathname.replace(/\/+$/, '').split('/').pop();
  const main = document.getElementById('overlay');
  const { mergePatch } = window.GlidepaneView({});
  const MAX_DELAY_S = 600;

  // ---- the look, from the address; anything else from a custom CSS ----
  const root = document.documentElement.style;
  const hex = /^[0-9a-fA-F]{3,8}$/;
  const looks = [
    ['text', '--text', (v) => (hex.test(v) ? '#' + v : '')],
    ['back', '--back', (v) => (hex.test(v) ? '#' + v : '')],
    ['accent', '--accent', (v) => (hex.test(v) ? '#' + v : '')],
    ['font', '--font', (v) => (/^[\w -]{1,40}$/.test(v) ? `"${v}", sans-serif` : '')],
    ['size', '--size', (v) => (/^\d{1,3}$/.test(v) && v >= 8 ? v + 'px' : '')],
    ['width', '--width', (v) => (/^\d{3,4}$/.test(v) ? v + 'px' : '')],
    ['height', '--height', (v) => (/^\d{3,4}$/.test(v) ? v + 'px' : '')],
  ];
  for (const [name, property, value] of looks) {
    const shown = params.has(name) ? value(params.get(name)) : '';
    if (shown) root.setProperty(property, shown);
  }

  function number(name, fallback, low, high) {
    const v = Number(params.get(name));
    return params.has(name) && Number.isFinite(v) ? Math.min(high, Math.max(low, v)) : fallback;
  }
  const holdMs = number('hold', 10, 0, 3600) * 1000; // the finish card; 0: until the next
  const topCount = Math.round(number('n', 10, 1, 30));
  const line = Math.round(number('line', 1, 1, 3));

  function el(tag, cls, text) {
    const node = document.createElement(tag);
    if (cls) node.className = cls;
    if (text !== undefined && text !== null && text !== '') node.textContent = String(text);
    return node;
  }
  function gap(text) {
    if (!text) return null;
    return el('span', 'gap ' + (String(text).startsWith('-') ? 'ahead' : 'behind'), text);
  }
  function row(...parts) {
    const node = el('div', 'line');
    for (const part of parts) if (part) node.append(part);
    return node;
  }
  function racerLine(racer) {
    return row(el('span', 'bib', racer.bib), el('span', 'name', racer.name), el('span', 'team', racer.team));
  }

  // One card, shown with its animation when it gets content and hidden when
  // it has none; a card that stays is filled again in place.
  const card = el('section', 'card' + (kind === 'top' ? ' top' : ''));
  card.id = 'card';
  main.append(card);
  function fill(children) {
    if (!children || !children.length) {
      card.classList.remove('shown');
      card.dataset.key = '';
      return;
    }
    card.replaceChildren(...children);
    // Once laid out hidden, so that the browser animates the change.
    requestAnimationFrame(() => card.classList.add('shown'));
  }

  function block(race) {
    if (!race || !race.genders) return null;
    const course = race.course || {};
    const gender = params.get('gender') || course.gender || race.current;
    return race.genders[gender] || null;
  }
  function competitorByBib(b, bib) {
    for (const c of Object.values((b && b.competitors) || {})) if (c.bib === bib) return c;
    return null;
  }

  // ---- the cards ----
  let hideTimer = 0;
  function showFinish(race) {
    const last = race && race.course && race.course.lastFinisher;
    const key = last ? [last.bib, last.run, last.result && last.result.result].join('|') : '';
    if (key === (card.dataset.key || '')) return;
    clearTimeout(hideTimer);
    if (!last) { fill(null); return; }
    const counted = last.comb || last.result || {};
    const parts = [racerLine(last),
      row(el('span', 'time', counted.result),
        counted.rank ? el('span', 'rank', counted.rank) : null,
        gap(counted.gap),
        counted.rank === 1 ? el('span', 'leader', 'New leader') : null)];
    if (last.comb && last.result) parts.splice(1, 0, row(el('span', 'label', 'Run ' + last.run), el('span', 'time', last.result.result)));
    fill(parts);
    card.dataset.key = key;
    card.dataset.bib = last.bib || '';
    if (holdMs > 0) hideTimer = setTimeout(() => card.classList.remove('shown'), holdMs);
  }

  // The projected finish, once the race carries one for a racer on course;
  // null until then.
  function projectionOf(racer) {
    return racer && racer.projection ? racer.projection : null;
  }

  function showOnCourse(race) {
    const racers = (race && race.course && race.course.onCourse) || [];
    const racer = racers[line - 1];
    if (!racer) { fill(null); return; }
    const parts = [racerLine(racer)];
    const splits = el('div', 'splits');
    for (const split of racer.splits || []) {
      splits.append(row(el('span', 'label', 'Split ' + split.i), el('span', 'time', split.time),
        split.rank ? el('span', 'rank', split.rank) : null, gap(split.gap)));
    }
    const projected = projectionOf(racer);
    if (projected) splits.append(row(el('span', 'label', 'Projected'), el('span', 'time', projected.time),
      projected.rank ? el('span', 'rank', projected.rank) : null));
    if (splits.childElementCount) parts.push(splits);
    fill(parts);
    card.dataset.bib = racer.bib || '';
  }

  function showTop(race) {
    const b = block(race);
    if (!b) { fill(null); return; }
    const asked = { 1: 'r1', 2: 'r2', comb: 'comb' }[params.get('run')];
    const by = asked || (b.leaders && b.leaders.kind) || 'r1';
    const ranked = Object.values(b.competitors || {})
      .filter((c) => c[by] && c[by].rank)
      .sort((x, y) => x[by].rank - y[by].rank || String(x.bib).localeCompare(String(y.bib), undefined, { numeric: true }))
      .slice(0, topCount);
    if (!ranked.length) { fill(null); return; }
    const title = { r1: 'Run 1', r2: 'Run 2', comb: 'Combined' }[by];
    const parts = [el('div', 'title', [b.event, title].filter(Boolean).join(' · '))];
    for (const c of ranked) {
      const shown = row(el('span', 'rank', c[by].rank), el('span', 'bib', c.bib), el('span', 'name', c.name),
        el('span', 'team', c.team), el('span', 'time', c[by].result), gap(c[by].gap));
      shown.dataset.bib = c.bib || '';
      parts.push(shown);
    }
    fill(parts);
  }

  function showStart(race) {
    const racer = race && race.course && (race.course.startGate || [])[0];
    if (!racer) { fill(null); return; }
    const parts = [el('div', 'label', 'In the start'), racerLine(racer)];
    const first = race.course.run === 2 ? competitorByBib(block(race), racer.bib) : null;
    if (first && first.r1) parts.push(row(el('span', 'label', 'Run 1'), el('span', 'time', first.r1.result),
      first.r1.rank ? el('span', 'rank', first.r1.rank) : null, gap(first.r1.gap)));
    fill(parts);
    card.dataset.bib = racer.bib || '';
  }

  const show = { finish: showFinish, oncourse: showOnCourse, top: showTop, start: showStart }[kind] || (() => {});

  // ---- held back by the stream delay, then applied in order ----
  // What is held is each message as it came (a whole race or a patch), so a
  // long delay keeps a few kilobytes a version, not a copy of the race.
  const held = []; // {due, apply}, oldest first
  let shown = null; // the race as the overlay shows it, the delay behind
  let releaseTimer = 0;
  let desktopDelay = 0; // seconds, as the race said last
  function delayMs() {
    const asked = params.has('delay') ? Number(params.get('delay')) : desktopDelay;
    return Number.isFinite(asked) ? Math.min(MAX_DELAY_S, Math.max(0, asked)) * 1000 : 0;
  }
  function release() {
    let changed = false;
    while (held.length && held[0].due <= Date.now()) {
      held.shift().apply();
      changed = true;
    }
    if (changed) show(shown);
    clearTimeout(releaseTimer);
    if (held.length) releaseTimer = setTimeout(release, Math.max(0, held[0].due - Date.now()));
  }
  function hold(apply) {
    held.push({ due: Date.now() + delayMs(), apply });
    release();
  }

  // ---- the race: a snapshot, then merge patches ----
  let versionId = 0;
  let whole = false; // a snapshot came, so patches have something to apply to
  let source = null;
  function take(message) {
    versionId = message.id;
    whole = true;
    desktopDelay = Number((message.race.overlay || {}).delay) || 0;
    hold(() => { shown = message.race; });
  }
  function connect(after) {
    if (source) source.close();
    source = new EventSource('/api/v1/events' + (after ? '?after=' + encodeURIComponent(after) : ''));
    source.addEventListener('snapshot', (e) => take(JSON.parse(e.data)));
    source.addEventListener('delta', (e) => {
      const message = JSON.parse(e.data);
      if (!whole || message.from !== versionId) { whole = false; connect(''); return; } // out of step: start over
      versionId = message.id;
      if ('overlay' in message.patch) desktopDelay = Number((message.patch.overlay || {}).delay) || 0;
      hold(() => { shown = mergePatch(shown, message.patch); });
    });
  }
  connect('');
})();
