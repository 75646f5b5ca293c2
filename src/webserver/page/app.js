// The venue page's connection to the program: a snapshot, then merge patches
// pushed as server-sent events; the rendering is view.js.
'use strict';

(() => {
  const QUIET_MS = 25000; // the server pings every 10 s; longer means the link is gone
  const view = window.GlidepaneView({ addresses: 'paths' });

  let race = null;     // the snapshot's "race"
  let versionId = 0;
  let lastAt = '';     // the program's clock at the last version received
  let lastHeard = 0;   // this browser's clock at the last event of any kind
  let streamDown = false;
  let source = null;

  function renderStale() {
    const state = race && race.link ? race.link.state : 'live';
    view.liveTab(state);
    if (state !== 'live') {
      view.sign('stale', view.linkSign(state, race.link.since || lastAt), state);
      return;
    }
    // The program says live, but this browser has not heard from it lately.
    const quiet = streamDown || (lastHeard && Date.now() - lastHeard > QUIET_MS);
    view.sign('stale', quiet ? view.linkSign('noAnswer', lastAt) : '', 'noAnswer');
  }

  function take(message) {
    race = message.race;
    versionId = message.id;
    lastAt = message.at;
    heard();
    view.show(race);
    renderStale();
  }

  function heard() {
    lastHeard = Date.now();
    if (streamDown) { streamDown = false; renderStale(); }
  }
  function connect(after) {
    if (source) source.close();
    source = new EventSource('/api/v1/events' + (after ? '?after=' + encodeURIComponent(after) : ''));
    source.addEventListener('snapshot', (e) => take(JSON.parse(e.data)));
    source.addEventListener('delta', (e) => {
      const message = JSON.parse(e.data);
      heard();
      if (!race || message.from !== versionId) { connect(''); return; } // out of step: start over
      race = view.mergePatch(race, message.patch);
      versionId = message.id;
      lastAt = message.at;
      view.show(race);
      renderStale();
    });
    source.addEventListener('ping', heard);
    source.addEventListener('error', () => { streamDown = true; renderStale(); });
  }

  setInterval(renderStale, 5000);

  // The first snapshot as a plain (compressed) download, then the stream
  // from there on; the stream brings the whole race itself if that fails.
  fetch('/api/v1/snapshot.json', { cache: 'no-store' })
    .then((response) => (response.ok ? response.json().then((message) => {
      take(message);
      return response.headers.get('X-Event-Id') || '';
    }) : ''))
    .catch(() => '')
    .then((after) => connect(after));
  view.show(null);
})();
