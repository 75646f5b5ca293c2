// The live results page, whatever brings the race: the venue page's event
// stream (app.js) or a broker (broker.js). Both hand it the snapshot's
// "race" and apply merge patches with it. Every text from the race is set
// with textContent, never as HTML.
//
// Addresses: the venue page has paths (/men, /results?run=2, /bib/12); a page
// put on any web server has one file, so there the view is in the query
// (?gender=men&view=results&run=2, ?view=bib&bib=12), keeping the parameters
// named in `keep`.
'use strict';

window.GlidepaneView = (options) => {
  const FOLLOW_KEY = 'glidepane.follow';
  const byQuery = options && options.addresses === 'query';
  const keep = (options && options.keep) || [];
  const onRoute = (options && options.onRoute) || (() => {});
  // The gender shown when the address names none (default: the one on course).
  const unnamedGender = (options && options.unnamedGender) || (() => '');

  let race = null;     // the snapshot's "race"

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
  const RUN_KEYS = { r1: '1', r2: '2', comb: 'combined' };
  // `named` is the gender the address names ('' when it names none).
  function route() {
    const path = location.pathname;
    const query = new URLSearchParams(location.search);
    let gender = '';
    let view = 'live';
    let bib = '';
    let run = 'r1';
    const r = query.get('run');
    const runKey = r === '2' ? 'r2' : r === 'combined' ? 'comb' : 'r1';
    if (byQuery) {
      const v = query.get('view');
      if (v === 'results') { view = 'results'; run = runKey; }
      const b = query.get('bib') || '';
      if (v === 'bib' && /^[0-9A-Za-z]{1,8}$/.test(b)) { view = 'bib'; bib = b; }
    } else {
      if (path === '/men' || path === '/ladies') gender = path.slice(1);
      if (path === '/results') { view = 'results'; run = runKey; }
      const bibMatch = /^\/bib\/([0-9A-Za-z]{1,8})$/.exec(path);
      if (bibMatch) { view = 'bib'; bib = bibMatch[1]; }
    }
    const g = query.get('gender');
    if (g === 'men' || g === 'ladies') gender = g;
    const named = gender;
    if (!gender) gender = unnamedGender();
    if (!gender && race) gender = race.current || Object.keys(race.genders || {})[0] || 'men';
    return { gender: gender || 'men', named, view, bib, run };
  }

  // The address of a view, in this page's form of addresses.
  function address(gender, view, run) {
    if (!byQuery) {
      if (view === 'results') return '/results?gender=' + gender + '&run=' + RUN_KEYS[run];
      return '/' + gender;
    }
    const here = new URLSearchParams(location.search);
    const query = new URLSearchParams();
    for (const name of keep) if (here.has(name)) query.set(name, here.get(name));
    query.set('gender', gender);
    if (view === 'results') { query.set('view', 'results'); query.set('run', RUN_KEYS[run]); }
    return '?' + query.toString();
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
  function place(rank) {
    const tens = rank % 100;
    const suffix = tens >= 11 && tens <= 13 ? 'th' : ({ 1: 'st', 2: 'nd', 3: 'rd' }[rank % 10] || 'th');
    return rank + suffix;
  }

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
    if (data.projection) {
      const p = data.projection;
      let text = 'on pace for ' + place(p.rank) + ', ' + p.gap + ' (' + p.time + ')';
      if (p.comb) text += '; combined ' + place(p.comb.rank) + ', ' + p.comb.gap;
      item.append(el('span', 'projection', text));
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
        if (f.newLeader) {
          item.classList.add('new-leader');
          item.append(el('span', 'badge', 'New leader'));
        }
        list.append(item);
      }
      const gate = section(main, 'Start gate', 'start-gate');
      for (const line of course.startGate || []) gate.append(row(gender, line));
      if (course.next && course.next.length) {
        const next = section(main, 'Next to start', 'next-starters');
        for (const line of course.next) next.append(row(gender, line));
      }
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
    for (const [kind, title] of [['r1', 'Run 1'], ['r2', 'Run 2']]) {
      const points = c.splits && c.splits[kind];
      if (points && points.length) main.append(gapChart(points, title, kind));
    }
    const button = el('button', 'follow', isFollowed(gender, bib) ? 'Stop following' : 'Follow');
    button.type = 'button';
    button.addEventListener('click', () => toggleFollow(gender, bib));
    main.append(button);
  }

  // The racer's distance to the run's leader at each intermediate and the
  // finish, as bars: up and red behind, down and green ahead.
  const SVG = 'http://www.w3.org/2000/svg';
  function svg(tag, attributes, text) {
    const node = document.createElementNS(SVG, tag);
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, String(value));
    if (text !== undefined) node.textContent = String(text);
    return node;
  }
  function gapChart(points, title, kind) {
    const figure = el('figure', 'chart');
    figure.id = 'bib-chart-' + kind;
    figure.append(el('figcaption', '', title + ': behind (+) or ahead (−) of the leader'));
    const W = 360, H = 200, top = 28, bottom = 28, side = 8;
    const chart = svg('svg', { viewBox: '0 0 ' + W + ' ' + H, width: '100%', role: 'img' });
    const leads = points.map((p) => (p && typeof p.lead === 'number' ? p.lead : null));
    const scale = Math.max(100, ...leads.filter((x) => x !== null).map(Math.abs));
    const ahead = leads.some((x) => x !== null && x < 0);
    const plotHeight = H - top - bottom;
    const zero = ahead ? top + plotHeight / 2 : top + plotHeight;
    const half = ahead ? plotHeight / 2 : plotHeight;
    const slot = (W - 2 * side) / points.length;
    const labels = [];
    points.forEach((p, i) => {
      const x = side + slot * i;
      const name = i === points.length - 1 ? 'Finish' : 'I' + (i + 1);
      chart.append(svg('text', { x: x + slot / 2, y: H - 8, 'text-anchor': 'middle', class: 'axis' }, name));
      const lead = leads[i];
      if (lead === null) {
        chart.append(svg('text', { x: x + slot / 2, y: zero - 6, 'text-anchor': 'middle', class: 'none' }, '–'));
        labels.push('–');
        return;
      }
      // At least a hairline, so a split the racer led still shows a bar on the line.
      const length = Math.max(half * Math.abs(lead) / scale, 1);
      const y = lead >= 0 ? zero - length : zero;
      chart.append(svg('rect', { x: x + slot * 0.2, y, width: slot * 0.6, height: length,
        class: lead >= 0 ? 'behind' : 'ahead', 'data-lead': lead }));
      const sign = lead > 0 ? '+' : lead < 0 ? '−' : '±';
      const text = sign + (Math.abs(lead) / 1000).toFixed(2);
      labels.push(name + ' ' + text);
      chart.append(svg('text', { x: x + slot / 2, y: lead >= 0 ? y - 6 : y + length + 16, 'text-anchor': 'middle', class: 'gap' }, text));
    });
    chart.append(svg('line', { x1: side, y1: zero, x2: W - side, y2: zero, class: 'zero' }));
    chart.setAttribute('aria-label', title + ': ' + labels.join(', '));
    figure.append(chart);
    return figure;
  }

  function render() {
    const main = document.getElementById('main');
    const where = route();
    for (const g of ['men', 'ladies']) {
      const link = document.getElementById('nav-' + g);
      link.setAttribute('href', address(g, where.view === 'results' ? 'results' : 'live', where.run));
      if (g === where.gender) link.setAttribute('aria-current', 'page'); else link.removeAttribute('aria-current');
    }
    const views = { 'nav-live': ['live', 'r1'], 'nav-run1': ['results', 'r1'], 'nav-run2': ['results', 'r2'], 'nav-combined': ['results', 'comb'] };
    for (const [id, [view, run]] of Object.entries(views)) {
      const link = document.getElementById(id);
      link.setAttribute('href', address(where.gender, view, run));
      const on = where.view === view && (view === 'live' || where.run === run);
      if (on) link.setAttribute('aria-current', 'page'); else link.removeAttribute('aria-current');
    }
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

  // A sign above the results ('' hides it); kind colours it.
  function sign(id, text, kind) {
    const node = document.getElementById(id);
    if (!node) return;
    node.hidden = !text;
    node.textContent = text || '';
    if (kind) node.dataset.kind = kind; else delete node.dataset.kind;
  }

  // How the program's link to the timing program stands, in words: state is
  // the snapshot's link.state, since the time the data shown are from.
  // Nothing while live; a recording never reads as a race under way.
  function linkSign(state, since) {
    const old = since ? 'no update since ' + since : 'not live';
    switch (state) {
      case 'noAnswer': return since ? 'No update since ' + since : 'No answer from the timing program';
      case 'lost': return 'Connection lost, ' + old;
      case 'reconnecting': return 'Reconnecting, ' + old;
      case 'recording': return 'Replay of a recording, not live';
      default: return '';
    }
  }

  // The first tab says what its view shows: a recording is no live race.
  function liveTab(state) {
    const link = document.getElementById('nav-live');
    if (link) link.textContent = state === 'recording' ? 'Replay' : 'Live';
  }

  // A note in place of the results, before there is a race to show.
  function note(text) {
    if (race) return;
    document.getElementById('main').replaceChildren(el('p', 'note', text));
  }

  // Moving between views keeps the connection open.
  document.addEventListener('click', (e) => {
    const link = e.target.closest && e.target.closest(byQuery ? 'a[href^="?"]' : 'a[href^="/"]');
    if (!link || e.metaKey || e.ctrlKey || e.shiftKey || e.button !== 0) return;
    e.preventDefault();
    history.pushState(null, '', link.getAttribute('href'));
    render();
    onRoute(route());
  });
  window.addEventListener('popstate', () => { render(); onRoute(route()); });
  window.addEventListener('storage', (e) => { if (e.key === FOLLOW_KEY) { follows = loadFollows(); render(); } });

  return {
    route,
    mergePatch,
    sign,
    linkSign,
    liveTab,
    note,
    // The race to show from now on (null: none yet).
    show(next) { race = next; render(); },
  };
};
