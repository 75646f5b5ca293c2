// Fan-out to viewers as browsers reach the broker: MQTT over WebSockets
// (mqtt.js, as the broker page uses it), N subscribers in this one node
// process, a local mosquitto and a publisher sending page-sized deltas twice
// a second. mosquitto 2.0.11 binds its WebSocket listener to every
// interface, so this runs only in a network namespace holding nothing but
// loopback:
//
//   unshare -rn sh -c 'ip link set lo up && node bench/broker_fanout_ws.mjs [--deltas N] [--bytes B] [SUBSCRIBERS ...]'
//
// (run from the repository, after scripts/setup installed tests/browser's packages)
import { spawn } from 'node:child_process';
import { readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(join(dirname(fileURLToPath(import.meta.url)), '../tests/browser/package.json'));
const mqtt = require('mqtt');

const interfaces = readFileSync('/proc/net/dev', 'utf8').split('\n').slice(2).map((l) => l.split(':')[0].trim()).filter(Boolean);
if (interfaces.join() !== 'lo') {
  console.error('refusing to run outside a network namespace that holds only loopback (see the top of this file)');
  process.exit(2);
}

const args = process.argv.slice(2);
let deltas = 40;
let bytes = 1500;
const counts = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--deltas') deltas = Number(args[++i]);
  else if (args[i] === '--bytes') bytes = Number(args[++i]);
  else counts.push(Number(args[i]));
}
if (!counts.length) counts.push(500, 2000);

const freePort = () => new Promise((resolve) => {
  const s = createServer();
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const rssKb = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
const cpuMs = (pid) => {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) * 10; // clock ticks of 10 ms
};
const connected = (client) => new Promise((resolve, reject) => { client.once('connect', resolve); client.once('error', reject); });

async function once(n) {
  const [wsPort, mqttPort] = [await freePort(), await freePort()];
  const config = join(mkdtempSync(join(tmpdir(), 'glidepane-fanout-')), 'mosquitto.conf');
  writeFileSync(config, `user root\npersistence false\nallow_anonymous true\nlog_dest none\nmax_connections -1\n` +
    `set_tcp_nodelay true\nmax_queued_messages 10000\nlistener ${mqttPort} 127.0.0.1\n` +
    `listener ${wsPort} 127.0.0.1\nprotocol websockets\n`);
  const broker = spawn('mosquitto', ['-c', config], { stdio: 'ignore' });
  await sleep(300);
  const publisher = mqtt.connect(`mqtt://127.0.0.1:${mqttPort}`, { reconnectPeriod: 0 });
  await connected(publisher);
  const idle = rssKb(broker.pid);

  const latencies = [];
  let recording = false;
  const subscribers = [];
  for (let i = 0; i < n; i += 50) {
    const batch = [];
    for (let j = i; j < Math.min(n, i + 50); j++) {
      const c = mqtt.connect(`ws://127.0.0.1:${wsPort}/`, { reconnectPeriod: 0, keepalive: 60 });
      c.on('message', (_, payload) => {
        if (recording) latencies.push(Number(process.hrtime.bigint() - BigInt(JSON.parse(payload).t)) / 1e6);
      });
      subscribers.push(c);
      batch.push(connected(c).then(() => c.subscribeAsync('bench/cup/events/men', { qos: 1 })));
    }
    await Promise.all(batch);
  }
  const withSubscribers = rssKb(broker.pid);
  const brokerCpu = cpuMs(broker.pid);
  const publisherCpu = process.cpuUsage();
  recording = true;
  const padding = 'x'.repeat(Math.max(0, bytes - 40));
  for (let i = 0; i < deltas; i++) {
    publisher.publish('bench/cup/events/men', JSON.stringify({ t: String(process.hrtime.bigint()), p: padding }), { qos: 1 });
    await sleep(500);
  }
  for (let i = 0; i < 40 && latencies.length < n * deltas; i++) await sleep(250);
  const brokerMs = cpuMs(broker.pid) - brokerCpu;
  const peak = Number(/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${broker.pid}/status`, 'utf8'))[1]);
  latencies.sort((a, b) => a - b);
  const at = (p) => latencies[Math.min(latencies.length - 1, Math.floor(p * latencies.length))].toFixed(2);
  console.log(`${String(n).padStart(5)} WebSocket subscribers, ${deltas} deltas of ${bytes} bytes: delivered ${latencies.length} of ${n * deltas}; ` +
    `latency p50 ${at(0.5)} ms, p95 ${at(0.95)} ms, p99 ${at(0.99)} ms, max ${at(1)} ms`);
  console.log(`       broker RSS idle ${(idle / 1024).toFixed(1)} MiB, with subscribers ${(withSubscribers / 1024).toFixed(1)} MiB, ` +
    `peak ${(peak / 1024).toFixed(1)} MiB; broker CPU ${(brokerMs / deltas).toFixed(1)} ms per delta ` +
    `(this process, subscribers and publisher together: ${(process.cpuUsage(publisherCpu).user / 1000 / deltas).toFixed(1)} ms per delta)`);
  for (const c of subscribers) c.end(true);
  publisher.end(true);
  broker.kill('SIGTERM');
  await sleep(200);
}

for (const n of counts) await once(n);
process.exit(0);
