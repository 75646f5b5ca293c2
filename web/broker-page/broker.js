// The live results page fed by an MQTT broker (mqtt.js over WebSockets); the
// rendering is view.js. Topics and rules are the program's publishing ones:
// PREFIX/status (retained), PREFIX/snapshot/GENDER (retained, the whole
// race) and PREFIX/events/GENDER (merge patches, each naming the version it
// follows). A patch that does not follow the version held is a gap: the page
// keeps what it shows, says it is catching up and reads the snapshot again.
'use strict';

(() => {
  let client = null;
  let prefix = '';
  let gender = '';        // the gender subscribed to
  let held = null;        // {run, id, at, race}
  let newest = null;      // {run, id}: the newest version a patch has named
  let catchingUp = false;
  let status = null;      // the program's PREFIX/status
  let brokerDown = false;

  let followedAt = -Infinity; // when the page last moved to the gender on course by itself
  const view = window.GlidepaneView({ addresses: 'query', keep: ['broker', 'prefix'], onRoute: follow, unnamedGender: () => gender });

  function renderSigns() {
    const lastAt = held ? held.at : '';
    // The status names the five states in "link"; an older one only has
    // "state", whose "stale" is no answer.
    let state = 'live';
    let since = '';
    if (status && status.state !== 'live') {
      state = status.link || (status.state === 'stale' ? 'noAnswer' : 'lost');
      since = status.since || lastAt;
    } else if (held && held.race.link && held.race.link.state !== 'live') {
      state = held.race.link.state;
      since = held.race.link.since || lastAt;
    } else if (brokerDown) {
      state = 'noAnswer';
      since = lastAt;
    }
    view.sign('stale', state === 'live' ? '' : view.linkSign(state, since), state);
    view.liveTab(state);
    view.sign('catching-up', catchingUp ? 'Catching up…' : '');
  }

  function parse(payload) {
    try {
      const message = JSON.parse(new TextDecoder().decode(payload));
      return message && typeof message === 'object' && message.format === 1 ? message : null;
    } catch (e) {
      return null;
    }
  }

  const isVersion = (n) => Number.isSafeInteger(n) && n >= 0;
  const topic = (kind) => prefix + '/' + kind + '/' + gender;

  function onSnapshot(message) {
    if (message.gender !== gender || typeof message.run !== 'string' || !isVersion(message.id) ||
        !message.race || typeof message.race !== 'object') return;
    if (held && held.run === message.run && message.id < held.id) return; // older than what is shown
    held = { run: message.run, id: message.id, at: String(message.at || ''), race: message.race };
    // A snapshot older than a patch already seen leaves the page behind: the
    // program publishes a newer one within seconds.
    catchingUp = !!(newest && newest.run === held.run && newest.id > held.id);
    view.show(held.race);
    renderSigns();
    followCourse();
  }

  // Without a gender in the address the page shows the one on course. The two
  // genders' snapshots may disagree on it for a while (each is re-published
  // on its own), so it moves by itself at most every 15 s.
  function followCourse() {
    const current = held && held.race.current;
    if (view.route().named || !current || current === gender || Date.now() - followedAt < 15000) return;
    followedAt = Date.now();
    follow(view.route());
  }

  function onEvent(message) {
    if (typeof message.run !== 'string' || !isVersion(message.id) || !isVersion(message.from) ||
        !message.patch || typeof message.patch !== 'object' || Array.isArray(message.patch)) return;
    if (!newest || newest.run !== message.run || message.id > newest.id) newest = { run: message.run, id: message.id };
    if (!held) return; // the retained snapshot is on its way
    if (message.run === held.run && message.from === held.id) {
      held.race = view.mergePatch(held.race, message.patch);
      held.id = message.id;
      held.at = String(message.at || '');
      catchingUp = newest.run === held.run && newest.id > held.id;
      view.show(held.race);
      renderSigns();
      followCourse();
      return;
    }
    if (message.run === held.run && message.id <= held.id) return; // seen already
    if (catchingUp) return; // dropped until a snapshot brings the page level
    catchingUp = true;
    renderSigns();
    const name = topic('snapshot');
    client.unsubscribe(name, () => { if (name === topic('snapshot')) client.subscribe(name, { qos: 1 }); });
  }

  function onStatus(message) {
    if (!['live', 'stale', 'lost'].includes(message.state)) return;
    const links = ['live', 'noAnswer', 'lost', 'reconnecting', 'recording'];
    status = {
      state: message.state,
      link: links.includes(message.link) ? message.link : '',
      since: typeof message.since === 'string' ? message.since : '',
    };
    renderSigns();
  }

  function subscribe() {
    client.subscribe([prefix + '/status', topic('snapshot'), topic('events')], { qos: 1 });
  }

  // The gender the address names, or the one on course when it names none.
  function follow(where) {
    const wanted = where.named || (held && held.race.current) || gender || 'men';
    if (wanted === gender) return;
    if (client && gender) client.unsubscribe([topic('snapshot'), topic('events')]);
    gender = wanted;
    held = null;
    newest = null;
    catchingUp = false;
    view.show(null);
    view.note('Waiting for the race…');
    renderSigns();
    if (client && client.connected) client.subscribe([topic('snapshot'), topic('events')], { qos: 1 });
  }

  function start(settings) {
    const query = new URLSearchParams(location.search);
    const broker = query.get('broker') || settings.broker || '';
    prefix = query.get('prefix') || settings.prefix || '';
    let url = null;
    try { url = new URL(broker); } catch (e) { url = null; }
    if (!url || (url.protocol !== 'wss:' && url.protocol !== 'ws:') || !prefix || /[+#\u0000]/.test(prefix)) {
      view.note('This page needs the broker and topic prefix: index.html?broker=wss://host:port/path&prefix=PREFIX');
      return;
    }
    follow(view.route());
    client = window.mqtt.connect(url.href, {
      protocolVersion: 4,
      clean: true,
      keepalive: 30,
      reconnectPeriod: 2000 + Math.floor(Math.random() * 2000), // spread a crowd's returns
      connectTimeout: 10000,
      resubscribe: false,     // subscribe() on every connect, so the retained ones come again
      timerVariant: 'native', // no worker: the page's policy allows none
    });
    client.on('connect', () => { brokerDown = false; renderSigns(); subscribe(); });
    const down = () => {
      brokerDown = true;
      renderSigns();
      if (!held) view.note('Cannot reach the live results yet; trying again…');
    };
    client.on('offline', down);
    client.on('close', down);
    client.on('message', (name, payload) => {
      const message = parse(payload);
      if (!message) return;
      if (name === prefix + '/status') onStatus(message);
      else if (name === topic('snapshot')) onSnapshot(message);
      else if (name === topic('events')) onEvent(message);
    });
  }

  // broker and prefix may come from a config.json beside the page; the address wins.
  fetch('config.json', { cache: 'no-store' })
    .then((response) => (response.ok ? response.json() : {}))
    .catch(() => ({}))
    .then((settings) => start(settings && typeof settings === 'object' ? settings : {}));
})();
