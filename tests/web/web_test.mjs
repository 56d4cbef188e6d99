// The web page in a real browser: Debian's Chromium, driven by Playwright,
// against the page served from web/dist on this machine. Each image the page
// shows is checked pixel for pixel against the host's own rendering of it.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

const dist = process.env.LOADER_WEB_DIST;
const loader = process.env.LOADER_BINARY;
const textScreenPng = process.env.LOADER_TEXT_SCREEN_PNG;
const chromiumPath = process.env.LOADER_CHROMIUM ?? '/usr/bin/chromium';
const serveScript = new URL('../../web/serve.mjs', import.meta.url).pathname;
const Clock = '12:34:56.78';
// The controls take 36 pixels below the screen: 1600 x 1200 is left, 5 x 6 a pixel.
const Viewport = {width: 1600, height: 1236};

let server, address, browser, scratch;

before(async () => {
  assert.ok(dist && loader && textScreenPng, 'LOADER_WEB_DIST, LOADER_BINARY and LOADER_TEXT_SCREEN_PNG are set');
  scratch = mkdtempSync(join(tmpdir(), 'loader-web-'));
  server = spawn(process.execPath, [serveScript, dist, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  address = await new Promise((resolve, reject) => {
    server.stdout.once('data', data => resolve(data.toString().trim()));
    server.once('exit', code => reject(new Error(`the server stopped with ${code}`)));
  });
  browser = await chromium.launch({executablePath: chromiumPath, args: ['--no-sandbox']});
});

after(async () => {
  await browser?.close();
  server?.kill();
  if (scratch) rmSync(scratch, {recursive: true, force: true});
});

// A page in a context of its own, with what went wrong in it collected.
async function openPage(query) {
  const context = await browser.newContext({viewport: Viewport, deviceScaleFactor: 1});
  const page = await context.newPage();
  const problems = [];
  page.on('console', message => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(message.text());
  });
  page.on('pageerror', error => problems.push(error.message));
  await page.goto(address + query);
  return {page, problems, close: () => context.close()};
}

function waitForState(page, predicate, arg, timeout = 60000) {
  return page.waitForFunction(predicate, arg, {timeout, polling: 50});
}

// The host's --shot of one image, as the bytes of its PNG.
let shots = 0;
function hostShot(image, keys) {
  const path = join(scratch, `shot${++shots}.png`);
  const keyOptions = keys ? ['--keys', keys] : [];
  execFileSync(loader, ['--headless', '--clock', Clock, ...keyOptions, '--shot', `${image}:${path}`],
               {stdio: ['ignore', 'ignore', 'inherit']});
  return readFileSync(path);
}

// In the page: how many of the canvas's pixels differ from each PNG scaled
// by the same whole multiples, nearest neighbour. The canvas is read once for
// all of them, since the text screen's cursor may blink between two reads.
function canvasDifferencesFromEach(page, pngs) {
  return page.evaluate(async list => {
    const decode = async base64 => {
      const bytes = Uint8Array.from(atob(base64), c => c.charCodeAt(0));
      return createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                               {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    };
    const bitmaps = await Promise.all(list.map(decode));
    // Both read through copies, so that the page's own canvas is never read back.
    const read = (image, width, height) => {
      const copy = new OffscreenCanvas(width, height).getContext('2d', {willReadFrequently: true});
      copy.drawImage(image, 0, 0);
      return copy.getImageData(0, 0, width, height).data;
    };
    const canvas = document.getElementById('display');
    const got = read(canvas, canvas.width, canvas.height);
    return bitmaps.map(bitmap => {
      const want = read(bitmap, bitmap.width, bitmap.height);
      const scaleX = canvas.width / bitmap.width;
      const scaleY = canvas.height / bitmap.height;
      let differences = 0;
      for (let y = 0; y < canvas.height; ++y) {
        const row = Math.floor(y / scaleY) * bitmap.width;
        for (let x = 0; x < canvas.width; ++x) {
          const i = (y * canvas.width + x) * 4;
          const j = (row + Math.floor(x / scaleX)) * 4;
          if (got[i] !== want[j] || got[i + 1] !== want[j + 1] || got[i + 2] !== want[j + 2]) ++differences;
        }
      }
      return {scaleX, scaleY, differences};
    });
  }, pngs.map(png => png.toString('base64')));
}

async function canvasDifferences(page, png) {
  return (await canvasDifferencesFromEach(page, [png]))[0];
}

describe('the web page', {concurrency: true}, () => {
  const heldImages = [
    {name: 'a keyless show', query: '', keys: null, image: 101},
    {name: 'keys from the address', query: '&keys=90:space,91:esc', keys: '90:space,91:esc', image: 300},
  ];
  for (const {name, query, keys, image} of heldImages) {
    test(`holds image ${image} of ${name} exactly as the host's --shot, 5 x 6 a pixel`, async () => {
      const {page, problems, close} = await openPage(`?clock=${Clock}&hold=${image}${query}`);
      try {
        await waitForState(page, () => window.loaderState.phase === 'holding');
        assert.equal(await page.evaluate(() => window.loaderState.image), image);
        const result = await canvasDifferences(page, hostShot(image, keys));
        assert.deepEqual(result, {scaleX: 5, scaleY: 6, differences: 0});
        assert.deepEqual(problems, [], 'nothing on the console');
      } finally {
        await close();
      }
    });
  }

  test('a key pressed during a wipe ends it, as the same key scripted does', async () => {
    const {page, problems, close} = await openPage(`?clock=${Clock}&hold=400&debug`);
    try {
      await waitForState(page, () => window.loaderState.image >= 50);
      await page.keyboard.press('Space');
      await waitForState(page, () => window.loaderState.phase === 'holding');
      const {keys, image} = await page.evaluate(() => window.loaderState);
      assert.equal(image, 400);
      assert.equal(keys.length, 1);
      assert.equal(keys[0].word, 0x3920, 'the BIOS word of the space bar');
      assert.ok(keys[0].image >= 50 && keys[0].image < 200, `taken at image ${keys[0].image}, during the wipe`);
      const scripted = await canvasDifferences(page, hostShot(400, `${keys[0].image}:space`));
      assert.equal(scripted.differences, 0, 'the same image as the key scripted at the image it was taken');
      const keyless = await canvasDifferences(page, hostShot(400, null));
      assert.ok(keyless.differences > 0, 'and not the keyless show\'s image');
      assert.equal(await page.textContent('#counter'), 'image 400');
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });

  test('a tap on the screen is a key', async () => {
    const {page, close} = await openPage(`?clock=${Clock}&hold=200`);
    try {
      await waitForState(page, () => window.loaderState.image >= 10);
      await page.mouse.click(800, 600);
      await waitForState(page, () => window.loaderState.keys.length === 1);
      assert.equal(await page.evaluate(() => window.loaderState.keys[0].word), 0x3920);
    } finally {
      await close();
    }
  });

  test('the show ends on the closing text screen, then plays again', async () => {
    const keys = '50:space,300:space,600:space,900:space';
    const {page, problems, close} = await openPage(`?clock=${Clock}&keys=${keys}`);
    try {
      await waitForState(page, () => window.loaderState.phase === 'ended', null, 90000);
      const hostText = execFileSync(loader, ['--headless', '--clock', Clock, '--keys', keys]).toString();
      const {exitCode, text} = await page.evaluate(() => window.loaderState);
      assert.equal(exitCode, 0);
      assert.equal(text, hostText);
      assert.deepEqual(text.split('\n').slice(2, 5),
        ['Loader Code By Vexmire [TAVISK]', '', "I Know it's not my best work.. but hey for 2 days of coding.. It' not bad :)"],
        'the six lines of the screen, the blank fourth one included');
      assert.match(await page.textContent('#closing-text'), /Enjoy your stay in DOS/);

      const cursorOn = join(scratch, 'text-on.png');
      const cursorOff = join(scratch, 'text-off.png');
      execFileSync(textScreenPng, [cursorOn, cursorOff, '--clock', Clock, '--keys', keys]);
      const [on, off] = await canvasDifferencesFromEach(page, [readFileSync(cursorOn), readFileSync(cursorOff)]);
      // 720 x 400 dots in 1600 x 1200: whole multiples of 2 x 3, the rest filtered.
      assert.deepEqual([on.scaleX, on.scaleY], [2, 3]);
      assert.equal(Math.min(on.differences, off.differences), 0, 'the text screen, cursor on or off');

      await page.click('#again');
      await waitForState(page, () => window.loaderState.phase === 'playing' && window.loaderState.image > 0);
      assert.equal(await page.isHidden('#again'), true);
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });

  const badAddresses = [
    {query: '?clock=25:00:00.00', says: /clock/},
    {query: '?keys=10:nokey', says: /key/},
    {query: '?hold=-3', says: /hold/},
  ];
  for (const {query, says} of badAddresses) {
    test(`a malformed address (${query}) is one line on the page, and nothing plays`, async () => {
      const {page, problems, close} = await openPage(query);
      try {
        await waitForState(page, () => window.loaderState.phase === 'error', null, 20000);
        const line = await page.textContent('#status');
        assert.match(line, /^loader: /);
        assert.match(line, says);
        assert.equal(line.includes('\n'), false);
        assert.equal(await page.evaluate(() => window.loaderState.image), 0);
        assert.deepEqual(problems, []);
      } finally {
        await close();
      }
    });
  }
});
