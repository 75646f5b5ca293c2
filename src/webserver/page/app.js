// The venue page: a snapshot, then merge patches pushed as server-sent
// events. Every text from the race is set with textContent, never as HTML.
'use strict';

(() => {
  const FOLLOW_KEY = 'glidepane.follow';
  const QUIET_MS = 25000; // the server pings every 10 s; longer means the link is gone

  let race = null;     // the snapshot's "race"
  let versionId = 0;
  let lastAt = '';     // the program's clock at the last version received
  let lastHeard = 0;   // this browser's clock at the last event of any kind
  let streamDown = false;
  let source = null;

  // ---- follows, kept in this browser ----
  function loadFollows() {
    try {
      const list = JSON.parse(localStorage.getItem(FOLLOW_KEY) || '[]');
      return new Set(Array.isArray(list) ? list.filter((x) => typeof x === 'string') : []);
    } catch (e) {
      return new Set();
    }
  }
  let follows = loadFollows();
  const followKey = (gender, bib) => gender + ':' + bib;
  function isFollowed(gender, bib) { return follows.has(followKey(gender, bib)); }
  function toggleFollow(gender, bib) {
    const key = followKey(gender, bib);
    if (follows.has(key)) follows.delete(key); else follows.add(key);
    try { localStorage.setItem(FOLLOW_KEY, JSON.stringify([...follows])); } catch (e) { /* private mode */ }
    render();
  }

  // ---- merge patch (RFC 7386) ----
  const UNSAFE = new Set(['__proto__', 'constructor', 'prototype']);
  function mergePatch(target, patch) {
    if (patch === null || typeof patch !== 'object' || Array.isArray(patch)) return patch;
    if (target === null || typeof target !== 'object' || Array.isArray(target)) target = {};
    for (const key of Object.keys(patch)) {
      if (UNSAFE.has(key)) continue;
      if (patch[key] === null) delete target[key];
      else target[key] = mergePatch(target[key], patch[key]);
    }
    return target;
  }

  // ---- the address: which gender, which view ----
  function route() {
    const path = location.pathname;
    const query = new URLSearchParams(location.search);
    let gender = '';
    let view = 'live';
    let bib = '';
    let run = 'r1';
    if (path === '/men' || path === '/ladies') gender = path.slice(1);
    if (path === '/results') {
      view = 'results';
      const r = query.get('run');
      run = r === '2' ? 'r2' : r === 'combined' ? 'comb' : 'r1';
    }
    const bibMatch = /^\/bib\/([0-9A-Za-z]{1,8})$/.exec(path);
    if (bibMatch) { view = 'bib'; bib = bibMatch[1]; }
    const g = query.get('gender');
    if (g === 'men' || g === 'ladies') gender = g;
    if (!gender && race) gender = race.current || Object.keys(race.genders || {})[0] || 'men';
    return { gender: gender || 'men', view, bib, run };
  }

  // ---- building blocks ----
  function el(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined && text !== null) node.textContent = String(text);
    return node;
  }
  function section(parent, title, id) {
    const h = el('h2', '', title);
    if (id) h.id = id + '-title';
    parent.append(h);
    const list = el('ol', 'rows');
    if (id) list.id = id;
    parent.append(list);
    return list;
  }
  function competitorByBib(gender, bib) {
    const block = race && race.genders && race.genders[gender];
    if (!block) return null;
    for (const c of Object.values(block.competitors || {})) if (c.bib === bib) return c;
    return null;
  }
  function gapText(result) { return result && result.gap ? result.gap : ''; }

  // One tappable row: rank, bib, name and team, result and gap.
  function row(gender, data) {
    const item = el('li', 'row');
    const bib = data.bib || '';
    item.dataset.bib = bib;
    item.tabIndex = 0;
    if (bib && isFollowed(gender, bib)) item.classList.add('followed');
    item.append(el('span', 'rank', data.rank ? data.rank + '.' : ''));
    item.append(el('span', 'bib', bib));
    const who = el('span', 'who');
    who.append(el('span', 'name', data.name || ''));
    const team = [data.team, data.club].filter(Boolean).join(' · ');
    if (team) who.append(el('span', 'team', team));
    item.append(who);
    const res = el('span', 'res', data.result || '');
    if (data.gap) res.append(el('span', 'gap', data.gap));
    item.append(res);
    if (data.splits && data.splits.length) {
      const text = data.splits.map((s) => 'I' + s.i + ' ' + s.time + (s.rank ? ' (' + s.rank + ')' : '') +
        (s.gap ? ' ' + s.gap : '')).join('   ');
      item.append(el('span', 'splits', text));
    }
    if (bib) {
      const tap = () => toggleFollow(gender, bib);
      item.addEventListener('click', tap);
      item.addEventListener('keydown', (e) => { if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); tap(); } });
    }
    return item;
  }

  function resultRow(gender, c, kind) {
    const r = c[kind] || {};
    return row(gender, { bib: c.bib, name: c.name, team: c.team, club: c.club, rank: r.rank, result: r.result, gap: gapText(r) });
  }

  // Ranked first by rank, then finishers without rank, then by status, then by bib.
  function sortedResults(gender, kind) {
    const block = race.genders[gender];
    const list = Object.values(block.competitors || {});
    const statusOrder = (r) => (r && r.rank ? 0 : r && r.result ? ({ 1: 1, 2: 2, 4: 3, 5: 4, 0: 5 }[r.st] || 6) : 7);
    const bibNumber = (c) => { const n = parseInt(c.bib, 10); return Number.isNaN(n) ? 1e9 : n; };
    return list.sort((a, b) => {
      const ra = a[kind], rb = b[kind];
      const sa = statusOrder(ra), sb = statusOrder(rb);
      if (sa !== sb) return sa - sb;
      if (sa === 0 && ra.rank !== rb.rank) return ra.rank - rb.rank;
      return bibNumber(a) - bibNumber(b);
    });
  }

  function pinned(main, gender, kind) {
    const block = race.genders[gender];
    const mine = Object.values(block.competitors || {}).filter((c) => c.bib && isFollowed(gender, c.bib));
    if (!mine.length) return;
    const list = section(main, 'Following', 'following');
    for (const c of mine) list.append(resultRow(gender, c, kind));
  }

  // ---- views ----
  function renderLive(main, gender) {
    const block = race.genders[gender];
    const course = race.course || {};
    const kind = block.leaders && block.leaders.kind === 'comb' ? 'comb' : (course.run === 2 && course.gender === gender ? 'r2' : 'r1');
    pinned(main, gender, kind);
    if (course.gender === gender) {
      if (course.lastFinisher) {
        const f = course.lastFinisher;
        const list = section(main, 'Last finisher', 'last-finisher');
        const r = f.result || {};
        const item = row(gender, { bib: f.bib, name: f.name, team: f.team, rank: r.rank, result: r.result, gap: r.gap });
        item.classList.add('big');
        if (f.comb) item.append(el('span', 'splits', 'Combined ' + (f.comb.result || '') + (f.comb.rank ? ' (' + f.comb.rank + ')' : '') + (f.comb.gap ? ' ' + f.comb.gap : '')));
        list.append(item);
      }
      const gate = section(main, 'Start gate', 'start-gate');
      for (const line of course.startGate || []) gate.append(row(gender, line));
      const onCourse = section(main, 'On course', 'on-course');
      for (const line of course.onCourse || []) onCourse.append(row(gender, line));
      const finished = section(main, 'Finished', 'finished');
      for (const line of course.finished || []) {
        const c = competitorByBib(gender, line.bib);
        const r = c ? (c[course.run === 2 ? 'r2' : 'r1'] || {}) : {};
        finished.append(row(gender, { bib: line.bib, name: line.name, team: line.team, club: line.club,
          rank: r.rank, result: r.result || line.r1, gap: r.gap }));
      }
      if (course.dnf) main.append(el('p', 'note dnf', course.dnf));
    } else if (course.gender) {
      main.append(el('p', 'note', 'On course now: ' + (race.genders[course.gender] ? race.genders[course.gender].label || course.gender : course.gender)));
    }
    const leaders = section(main, 'Leaders', 'leaders');
    for (const id of (block.leaders && block.leaders.ids) || []) {
      const c = block.competitors[id];
      if (c) leaders.append(resultRow(gender, c, block.leaders.kind === 'comb' ? 'comb' : 'r1'));
    }
  }

  function renderResults(main, gender, kind) {
    const block = race.genders[gender];
    if (kind !== 'r1' && block.runs !== 2) {
      main.append(el('p', 'note', 'This race has one run.'));
      return;
    }
    pinned(main, gender, kind);
    const title = { r1: 'Run 1', r2: 'Run 2', comb: 'Combined' }[kind];
    const list = section(main, title, 'results');
    for (const c of sortedResults(gender, kind)) list.append(resultRow(gender, c, kind));
  }

  function renderBib(main, gender, bib) {
    const c = competitorByBib(gender, bib);
    if (!c) {
      main.append(el('p', 'note', 'No racer with bib ' + bib + '.'));
      return;
    }
    const dl = el('dl', 'details');
    dl.id = 'bib-details';
    const add = (label, value) => { if (value) { dl.append(el('dt', '', label)); dl.append(el('dd', '', value)); } };
    add('Bib', c.bib);
    add('Name', c.name);
    add('Team', c.team);
    add('Class', c.class);
    add('Club', c.club);
    const runText = (r) => r && r.result ? r.result + (r.rank ? ' (' + r.rank + ')' : '') + (r.gap ? ' ' + r.gap : '') : '';
    add('Run 1', runText(c.r1));
    add('Run 2', runText(c.r2));
    add('Combined', runText(c.comb));
    main.append(dl);
    const button = el('button', 'follow', isFollowed(gender, bib) ? 'Stop following' : 'Follow');
    button.type = 'button';
    button.addEventListener('click', () => toggleFollow(gender, bib));
    main.append(button);
  }

  function renderStale() {
    const sign = document.getElementById('stale');
    let since = '';
    if (race && race.link && race.link.state !== 'live') since = race.link.since || lastAt;
    else if (streamDown || (lastHeard && Date.now() - lastHeard > QUIET_MS)) since = lastAt;
    sign.hidden = !since;
    sign.textContent = since ? 'No update since ' + since : '';
  }

  function render() {
    const main = document.getElementById('main');
    const where = route();
    for (const g of ['men', 'ladies']) {
      const link = document.getElementById('nav-' + g);
      const rest = where.view === 'results' ? '/results?gender=' + g + '&run=' + ({ r1: '1', r2: '2', comb: 'combined' }[where.run]) : '/' + g;
      link.setAttribute('href', rest);
      if (g === where.gender) link.setAttribute('aria-current', 'page'); else link.removeAttribute('aria-current');
    }
    const views = { 'nav-live': where.view === 'live', 'nav-run1': where.view === 'results' && where.run === 'r1',
      'nav-run2': where.view === 'results' && where.run === 'r2', 'nav-combined': where.view === 'results' && where.run === 'comb' };
    for (const [id, on] of Object.entries(views)) {
      const link = document.getElementById(id);
      if (id !== 'nav-live') link.setAttribute('href', '/results?gender=' + where.gender + '&run=' + ({ 'nav-run1': '1', 'nav-run2': '2', 'nav-combined': 'combined' }[id]));
      else link.setAttribute('href', '/' + where.gender);
      if (on) link.setAttribute('aria-current', 'page'); else link.removeAttribute('aria-current');
    }
    renderStale();
    if (!race) return;
    const block = race.genders && race.genders[where.gender];
    const fresh = document.createDocumentFragment();
    const title = block ? [block.race, block.label].filter(Boolean).join(' – ') : 'Live results';
    document.getElementById('title').textContent = title || 'Live results';
    document.getElementById('event').textContent = block && block.event ? block.event : '';
    document.title = title || 'Live results';
    if (!block) {
      fresh.append(el('p', 'note', 'No racers yet.'));
    } else if (where.view === 'results') {
      renderResults(fresh, where.gender, where.run);
    } else if (where.view === 'bib') {
      renderBib(fresh, where.gender, where.bib);
    } else {
      renderLive(fresh, where.gender);
    }
    main.replaceChildren(fresh);
  }

  // ---- the stream ----
  function heard() {
    lastHeard = Date.now();
    if (streamDown) { streamDown = false; renderStale(); }
  }
  function connect(after) {
    if (source) source.close();
    source = new EventSource('/api/v1/events' + (after ? '?after=' + encodeURIComponent(after) : ''));
    source.addEventListener('snapshot', (e) => {
      const message = JSON.parse(e.data);
      race = message.race;
      versionId = message.id;
      lastAt = message.at;
      heard();
      render();
    });
    source.addEventListener('delta', (e) => {
      const message = JSON.parse(e.data);
      heard();
      if (!race || message.from !== versionId) { connect(''); return; } // out of step: start over
      race = mergePatch(race, message.patch);
      versionId = message.id;
      lastAt = message.at;
      render();
    });
    source.addEventListener('ping', heard);
    source.addEventListener('error', () => { streamDown = true; renderStale(); });
  }

  // Moving between views keeps the stream open.
  document.addEventListener('click', (e) => {
    const link = e.target.closest && e.target.closest('a[href^="/"]');
    if (!link || e.metaKey || e.ctrlKey || e.shiftKey || e.button !== 0) return;
    e.preventDefault();
    history.pushState(null, '', link.getAttribute('href'));
    render();
  });
  window.addEventListener('popstate', render);
  window.addEventListener('storage', (e) => { if (e.key === FOLLOW_KEY) { follows = loadFollows(); render(); } });
  setInterval(renderStale, 5000);

  // The first snapshot as a plain (compressed) download, then the stream
  // from there on; the stream brings the whole race itself if that fails.
  fetch('/api/v1/snapshot.json', { cache: 'no-store' })
    .then((response) => (response.ok ? response.json().then((message) => {
      race = message.race;
      versionId = message.id;
      lastAt = message.at;
      heard();
      render();
      return response.headers.get('X-Event-Id') || '';
    }) : ''))
    .catch(() => '')
    .then((after) => connect(after));
  render();
})();
