// What the web page's tests share: the page's folder served on this
// machine by web/serve.mjs, Debian's Chromium driven by Playwright, pages
// with what went wrong in them collected, and the host's own rendering of an
// image to hold the page's canvas against.
import assert from 'node:assert/strict';
import {after, before} from 'node:test';
import {execFileSync, spawn} from 'node:child_process';
import {chmodSync, copyFileSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

export const dist = process.env.LOADER_WEB_DIST;
export const loader = process.env.LOADER_BINARY;
export const textScreenPng = process.env.LOADER_TEXT_SCREEN_PNG;
export const chromiumPath = process.env.LOADER_CHROMIUM ?? '/usr/bin/chromium';
export const Clock = '12:34:56.78';
// The controls take 56 pixels below the screen: 1600 x 1200 is left, 5 x 6 a pixel.
export const Viewport = {width: 1600, height: 1256};
const serveScript = new URL('../../web/serve.mjs', import.meta.url).pathname;

// A folder of scratch files, removed by remove().
export function scratchFolder() {
  const path = mkdtempSync(join(tmpdir(), 'loader-web-'));
  return {path, remove: () => rmSync(path, {recursive: true, force: true})};
}

// Serves a folder; the address ends in a slash. asUser: a command that runs
// the server as another user (setpriv ...), or none. That user may not
// reach the project's folder (a clone in root's home), so the server runs
// from a copy of its script in a folder of its own.
export async function serve(folder, asUser = []) {
  let script = serveScript;
  let cwd;
  if (asUser.length > 0) {
    cwd = mkdtempSync(join(tmpdir(), 'loader-server-'));
    chmodSync(cwd, 0o755);
    script = join(cwd, 'serve.mjs');
    copyFileSync(serveScript, script);
    chmodSync(script, 0o644);
  }
  const [command, ...args] = [...asUser, process.execPath, script, folder, '0'];
  const server = spawn(command, args, {stdio: ['ignore', 'pipe', 'inherit'], cwd});
  if (cwd !== undefined) server.once('exit', () => rmSync(cwd, {recursive: true, force: true}));
  const address = await new Promise((resolve, reject) => {
    server.stdout.once('data', data => resolve(data.toString().trim()));
    server.once('exit', code => reject(new Error(`the server stopped with ${code}`)));
  });
  return {address, stop: () => server.kill(), running: () => server.exitCode === null && server.signalCode === null};
}

export function launchBrowser() {
  assert.ok(dist && loader && textScreenPng, 'LOADER_WEB_DIST, LOADER_BINARY and LOADER_TEXT_SCREEN_PNG are set');
  return chromium.launch({executablePath: chromiumPath, args: ['--no-sandbox']});
}

// A browser with a profile of its own on disk, as a user's is (a page
// installs only outside a private window).
export function launchWithProfile(profileFolder) {
  return chromium.launchPersistentContext(profileFolder, {
    executablePath: chromiumPath, args: ['--no-sandbox'], viewport: Viewport, deviceScaleFactor: 1,
  });
}

// A page in a context of its own, with what went wrong in it collected.
export async function openPage(browser, url, contextOptions = {}) {
  const context = await browser.newContext({viewport: Viewport, deviceScaleFactor: 1, ...contextOptions});
  const page = await context.newPage();
  const problems = [];
  page.on('console', message => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(message.text());
  });
  page.on('pageerror', error => problems.push(error.message));
  if (url !== null) await page.goto(url);
  return {page, context, problems, close: () => context.close()};
}

export function waitForState(page, predicate, arg, timeout = 180000) {
  return page.waitForFunction(predicate, arg, {timeout, polling: 50});
}

// Waits until the page has stopped on an error before playing anything,
// and checks that it says so over the screen, legibly, in one line that
// names the cause, with what to do. The notice, as {title, line, help,
// action}: action is the button's label, or null.
export async function expectStoppedSaying(page, says) {
  await waitForState(page, () => window.loaderState.phase === 'error', null, 180000);
  const notice = await page.evaluate(() => {
    const text = id => document.getElementById(id).textContent;
    const action = document.getElementById('notice-action');
    const line = document.getElementById('notice-line');
    return {shown: document.getElementById('notice').checkVisibility(), title: text('notice-title'),
            line: text('notice-line'), help: text('notice-help'), action: action.hidden ? null : action.textContent,
            fontSize: parseFloat(getComputedStyle(line).fontSize), color: getComputedStyle(line).color};
  });
  assert.equal(notice.shown, true, 'the notice is on the screen');
  assert.match(notice.line, /^loader: /);
  assert.match(notice.line, says);
  assert.equal(notice.line.includes('\n'), false);
  assert.equal(await page.evaluate(() => window.loaderState.error), notice.line);
  assert.ok(notice.title.length > 0 && notice.help.length > 0, JSON.stringify(notice));
  assert.ok(notice.fontSize >= 15, `the line at ${notice.fontSize} px`);
  assert.equal(await page.evaluate(() => window.loaderState.image), 0);
  return notice;
}

// Polls a check that needs more than one look into the page (a promise
// there would count as true for waitForState) until it holds.
export async function waitUntil(check, timeout = 180000) {
  for (const end = Date.now() + timeout; !(await check());) {
    if (Date.now() > end) throw new Error(`no luck within ${timeout} ms: ${check}`);
    await new Promise(resolve => setTimeout(resolve, 100));
  }
}

// For a test file: the page's folder served and a browser started before
// its tests, and a scratch folder; all gone after them.
export function pageFixture() {
  const fixture = {
    scratch: null,
    server: null,
    browser: null,
    open: (query, contextOptions) => openPage(fixture.browser, fixture.server.address + query, contextOptions),
    // Opens a page, waits until it is ready, checks it, and closes it.
    async onPage(query, ready, check) {
      const {page, problems, close} = await fixture.open(query);
      try {
        await waitForState(page, ready);
        await check(page, problems);
      } finally {
        await close();
      }
    },
  };
  before(async () => {
    fixture.scratch = scratchFolder();
    fixture.server = await serve(dist);
    fixture.browser = await launchBrowser();
  });
  after(async () => {
    await fixture.browser?.close();
    fixture.server?.stop();
    fixture.scratch?.remove();
  });
  return fixture;
}

// The host's --shot of one image, as the bytes of its PNG.
let shots = 0;
export function hostShot(folder, image, keys) {
  const path = join(folder, `shot${++shots}.png`);
  const keyOptions = keys ? ['--keys', keys] : [];
  execFileSync(loader, ['--headless', '--clock', Clock, ...keyOptions, '--shot', `${image}:${path}`],
               {stdio: ['ignore', 'ignore', 'inherit']});
  return readFileSync(path);
}

// The host's trace of a run: each image's CRCs as the page keeps them.
let traces = 0;
export function hostImages(folder, keys) {
  const path = join(folder, `trace${++traces}`);
  const keyOptions = keys ? ['--keys', keys] : [];
  execFileSync(loader, ['--headless', '--clock', Clock, ...keyOptions, '--trace', path],
               {stdio: ['ignore', 'ignore', 'inherit']});
  const images = {};
  for (const line of readFileSync(path, 'utf8').split('\n')) {
    const match = line.match(/^(\d+) ([0-9a-f]{8} [0-9a-f]{8})$/);
    if (match) images[match[1]] = match[2];
  }
  return images;
}

// In the page: how many of the canvas's pixels differ from each PNG scaled
// by the same whole multiples, nearest neighbour. The canvas is read once for
// all of them, since the text screen's cursor may blink between two reads.
export function canvasDifferencesFromEach(page, pngs) {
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

export async function canvasDifferences(page, png) {
  return (await canvasDifferencesFromEach(page, [png]))[0];
}
