// The web page over a whole show in headless Chromium: how long the show
// lasts against its image count times 14.268 ms, and the CPU time of all the
// browser's processes against the wall time.
// Usage: node bench/web_bench.mjs [web/dist] [chromium]
import {spawn} from 'node:child_process';
import {readFileSync, readdirSync} from 'node:fs';
import {chromium} from '../tests/web/node_modules/playwright-core/index.mjs';

const dist = process.argv[2] ?? 'web/dist';
const executablePath = process.argv[3] ?? '/usr/bin/chromium';
const ticksPerSecond = 100;  // the kernel's USER_HZ

// CPU seconds of the browser's processes: those below this one, from /proc.
function browserCpuSeconds(root) {
  const parents = new Map();
  const cpu = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (!/chrom/i.test(name)) continue;
      parents.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  for (const [pid, seconds] of cpu) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === root) {
        total += seconds;
        break;
      }
    }
  }
  return total;
}

const server = spawn(process.execPath, [new URL('../web/serve.mjs', import.meta.url).pathname, dist, '0'],
                     {stdio: ['ignore', 'pipe', 'inherit']});
const address = await new Promise(resolve => server.stdout.once('data', d => resolve(d.toString().trim())));
const browser = await chromium.launch({executablePath, args: ['--no-sandbox']});
try {
  const page = await browser.newPage({viewport: {width: 1280, height: 996}});
  await page.goto(address + '?clock=12:34:56.78');
  await page.waitForFunction(() => window.loaderState.image >= 1, null, {polling: 10});
  const root = process.pid;
  const cpuStart = browserCpuSeconds(root);
  const wallStart = performance.now();
  const firstImage = await page.evaluate(() => window.loaderState.image);
  await page.waitForFunction(() => window.loaderState.phase === 'ended', null, {timeout: 120000, polling: 10});
  const wall = (performance.now() - wallStart) / 1000;
  const cpu = browserCpuSeconds(root) - cpuStart;
  const images = await page.evaluate(() => window.loaderState.image);
  const expected = (images - firstImage) * 0.014268;
  console.log(`| web page in headless Chromium (1280 x 960) | images ${firstImage} to ${images} in ${wall.toFixed(3)} s ` +
              `against ${expected.toFixed(3)} s expected: ${((wall / expected - 1) * 100).toFixed(2)} %; ` +
              `CPU of all the browser's processes ${cpu.toFixed(2)} s of ${wall.toFixed(2)} s wall: ` +
              `${(cpu / wall * 100).toFixed(1)} % |`);
} finally {
  await browser.close();
  server.kill();
}
