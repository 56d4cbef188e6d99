// The web page over a whole show in headless Chromium, beside a bare page
// that only puts a 320 x 200 image on a canvas at each animation frame and
// lets CSS scale it, pixelated, to the same size, and beside a bare page
// that draws a new picture each frame as the page draws its sharp scaling:
// the three in turn, several runs of each in one browser, the CPU time of
// all the browser's processes against the wall time, and the page's pacing
// against 14.268 ms an image.
// Usage: node bench/web_bench.mjs [web/dist] [chromium]
import {spawn} from 'node:child_process';
import {readFileSync, readdirSync} from 'node:fs';
import {chromium} from '../tests/web/node_modules/playwright-core/index.mjs';

const dist = process.argv[2] ?? 'web/dist';
const executablePath = process.argv[3] ?? '/usr/bin/chromium';
const ticksPerSecond = 100;  // the kernel's USER_HZ
const Runs = 5;
const Aim = 1.0;
// The screen at 1280 x 960, 4:3, with the page's controls below it.
const Shown = {width: 1280, height: 960};
const Viewport = {width: Shown.width, height: Shown.height + 56};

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

// The baseline: a new 320 x 200 picture put on the canvas at every frame,
// which CSS scales to the page's size pixelated: the least a browser can
// do to show a new picture each frame (smoothing would make it heavier).
const barePage = `<!DOCTYPE html><html><body style="margin:0;background:#000">
<canvas width="320" height="200"
        style="display:block;width:${Shown.width}px;height:${Shown.height}px;image-rendering:pixelated"></canvas>
<script>
const context = document.querySelector('canvas').getContext('2d', {alpha: false});
const image = context.createImageData(320, 200);
const pixels = new Uint32Array(image.data.buffer);
let frame = 0;
function onFrame() {
  pixels.fill(0xff000000 | (frame++ * 0x010203 & 0xffffff));
  context.putImageData(image, 0, 0);
  requestAnimationFrame(onFrame);
}
requestAnimationFrame(onFrame);
</script></body></html>`;

// The same picture drawn as the page draws it by default, sharp: put at its
// own size on a canvas of its own, drawn by whole multiples without
// smoothing on the shown canvas, which the browser smooths the rest of the
// way; the whole picture, new at every frame.
const sharpBarePage = `<!DOCTYPE html><html><body style="margin:0;background:#000">
<canvas width="1280" height="800" style="display:block;width:${Shown.width}px;height:${Shown.height}px"></canvas>
<script>
const context = document.querySelector('canvas').getContext('2d', {alpha: false});
const source = document.createElement('canvas');
source.width = 320;
source.height = 200;
const sourceContext = source.getContext('2d', {alpha: false});
const image = sourceContext.createImageData(320, 200);
const pixels = new Uint32Array(image.data.buffer);
let frame = 0;
function onFrame() {
  pixels.fill(0xff000000 | (frame++ * 0x010203 & 0xffffff));
  sourceContext.putImageData(image, 0, 0);
  context.imageSmoothingEnabled = false;
  context.drawImage(source, 0, 0, 320, 200, 0, 0, 1280, 800);
  requestAnimationFrame(onFrame);
}
requestAnimationFrame(onFrame);
</script></body></html>`;

async function measurePage(browser, address) {
  const context = await browser.newContext({viewport: Viewport, deviceScaleFactor: 1});
  try {
    const page = await context.newPage();
    await page.goto(address + '?clock=12:34:56.78');
    await page.waitForFunction(() => window.loaderState.image >= 1, null, {polling: 10});
    const cpuStart = browserCpuSeconds(process.pid);
    const wallStart = performance.now();
    const firstImage = await page.evaluate(() => window.loaderState.image);
    await page.waitForFunction(() => window.loaderState.phase === 'ended', null, {timeout: 120000, polling: 10});
    const wall = (performance.now() - wallStart) / 1000;
    const cpu = browserCpuSeconds(process.pid) - cpuStart;
    const lastImage = await page.evaluate(() => window.loaderState.image);
    return {cpu, wall, firstImage, lastImage};
  } finally {
    await context.close();
  }
}

async function measureBare(browser, seconds, html) {
  const context = await browser.newContext({viewport: Viewport, deviceScaleFactor: 1});
  try {
    const page = await context.newPage();
    await page.setContent(html);
    await page.waitForTimeout(500);
    const cpuStart = browserCpuSeconds(process.pid);
    const wallStart = performance.now();
    await page.waitForTimeout(seconds * 1000);
    const wall = (performance.now() - wallStart) / 1000;
    return {cpu: browserCpuSeconds(process.pid) - cpuStart, wall};
  } finally {
    await context.close();
  }
}

const share = runs => runs.reduce((sum, run) => sum + run.cpu, 0) / runs.reduce((sum, run) => sum + run.wall, 0);
const percents = runs => runs.map(run => (run.cpu / run.wall * 100).toFixed(1)).join(', ');

const server = spawn(process.execPath, [new URL('../web/serve.mjs', import.meta.url).pathname, dist, '0'],
                     {stdio: ['ignore', 'pipe', 'inherit']});
const address = await new Promise(resolve => server.stdout.once('data', d => resolve(d.toString().trim())));
const browser = await chromium.launch({executablePath, args: ['--no-sandbox']});
try {
  const pages = [];
  const bares = [];
  const sharpBares = [];
  for (let i = 0; i < Runs; ++i) {
    pages.push(await measurePage(browser, address));
    bares.push(await measureBare(browser, pages.at(-1).wall, barePage));
    sharpBares.push(await measureBare(browser, pages.at(-1).wall, sharpBarePage));
  }
  // The pacing of the run whose wall time strays furthest from the images' time.
  const expected = run => (run.lastImage - run.firstImage) * 0.014268;
  const drifts = pages.map(run => run.wall / expected(run) - 1);
  const worst = drifts.reduce((a, b) => (Math.abs(b) > Math.abs(a) ? b : a));
  const run = pages[drifts.indexOf(worst)];
  console.log(`| web page in headless Chromium (${Shown.width} x ${Shown.height}), pacing | images ` +
              `${run.firstImage} to ${run.lastImage} in ${run.wall.toFixed(3)} s against ` +
              `${expected(run).toFixed(3)} s expected: ${(worst * 100).toFixed(2)} % (the furthest of ${Runs} runs) |`);
  const ratio = share(pages) / share(bares);
  console.log(`| web page against a bare page (${Runs} runs each, alternately) | CPU of all the browser's ` +
              `processes: the page ${(share(pages) * 100).toFixed(1)} % (${percents(pages)}), the bare page ` +
              `${(share(bares) * 100).toFixed(1)} % (${percents(bares)}); ratio ${ratio.toFixed(2)} ` +
              `(aim: ${Aim.toFixed(1)} or less) |`);
  console.log(`| web page against a bare page drawn sharp as the page draws it (${Runs} runs each, alternately) | ` +
              `the bare page drawn sharp ${(share(sharpBares) * 100).toFixed(1)} % (${percents(sharpBares)}); ` +
              `the page's ratio to it ${(share(pages) / share(sharpBares)).toFixed(2)} |`);
} finally {
  await browser.close();
  server.kill();
}
