// The page's clips in a real browser: Save GIF gives, as a download, the GIF
// that the command's --record writes for the run of the page's shared
// address, byte for byte: on a desktop page with keys, a break and a pause,
// and on a phone, tapped, with square pixels.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {Clock, loader, pageFixture, waitForState} from './browser_fixture.mjs';

const fixture = pageFixture();

// The command's options for a shared address: each parameter is the option
// of its name, a flag when it has no value. The clip is the whole run, so
// the held image that a paused page shares (a window's option) is left out.
function commandOptions(address) {
  const options = [];
  for (const [name, value] of new URL(address).searchParams) {
    if (name === 'hold') continue;
    options.push(`--${name}`, ...(value === '' ? [] : [value]));
  }
  return options;
}

// What the command records for the address, and the exit code of its run
// (a break ends it with 255).
let recordings = 0;
function hostGif(address, exitCode) {
  const path = join(fixture.scratch.path, `host${++recordings}.gif`);
  const run = spawnSync(loader, ['--headless', ...commandOptions(address), '--record', path],
                        {stdio: ['ignore', 'ignore', 'inherit']});
  assert.equal(run.status, exitCode, `the command's exit code for ${address}`);
  return readFileSync(path);
}

// Share this run's address, from the clipboard.
async function sharedAddress(page) {
  await page.click('#share');
  await waitForState(page, () => /clipboard/.test(document.getElementById('status').textContent));
  return page.evaluate(() => navigator.clipboard.readText());
}

// Save GIF pressed (clicked or tapped): the download's name and bytes.
async function savedGif(page, press) {
  const [download] = await Promise.all([page.waitForEvent('download', {timeout: 60000}), press('#save-gif')]);
  const path = join(fixture.scratch.path, `page${++recordings}.gif`);
  await download.saveAs(path);
  return {name: download.suggestedFilename(), bytes: readFileSync(path)};
}

const permissions = ['clipboard-read', 'clipboard-write'];
const Cases = [
  {
    name: 'on a desktop page: a key, a break and a pause',
    query: `?clock=${Clock}`,
    context: {permissions},
    async play(page) {
      await waitForState(page, () => window.loaderState.image >= 80);
      await page.keyboard.press('Space');
      await waitForState(page, () => window.loaderState.image >= 200);
      await page.keyboard.press('Pause');
      await page.keyboard.press('Control+KeyC');
      await waitForState(page, () => window.loaderState.keys.length === 2);
    },
    press: (page, selector) => page.click(selector),
    keys: 2,
    exitCode: 255,
  },
  {
    name: 'on a phone, tapped, with square pixels',
    query: `?clock=01:02:03.04&square-pixels`,
    context: {permissions, viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true,
              hasTouch: true},
    async play(page) {
      await waitForState(page, () => window.loaderState.image >= 120);
      await page.tap('#screen');
      await waitForState(page, () => window.loaderState.keys.length === 1);
    },
    press: (page, selector) => page.tap(selector),
    keys: 1,
    exitCode: 0,
  },
];

describe('clips from the page', {concurrency: true, timeout: 180000}, () => {
  for (const clip of Cases) {
    test(`Save GIF is the command's --record of the shared address, ${clip.name}`, async () => {
      const {page, problems, close} = await fixture.open(clip.query, clip.context);
      try {
        await waitForState(page, () => !document.getElementById('save-gif').hidden);
        await clip.play(page);
        const button = await page.locator('#save-gif').boundingBox();
        const viewport = page.viewportSize();
        assert.ok(button.x >= 0 && button.y >= 0 && button.x + button.width <= viewport.width &&
                  button.y + button.height <= viewport.height, `Save GIF in sight: ${JSON.stringify(button)}`);
        assert.ok(button.width >= 44 && button.height >= 44, 'as large as a finger needs');

        const address = await sharedAddress(page);
        assert.equal(new URL(address).searchParams.get('keys').split(',').length, clip.keys, address);
        const saved = await savedGif(page, selector => clip.press(page, selector));
        const clock = new URL(address).searchParams.get('clock');
        assert.equal(saved.name, `loader-${clock.replaceAll(':', '.')}.gif`);
        assert.match(await page.textContent('#status'), /^Saved loader-/);
        const host = hostGif(address, clip.exitCode);
        assert.equal(saved.bytes.subarray(0, 6).toString('latin1'), 'GIF89a');
        assert.ok(saved.bytes.equals(host),
                  `the page's GIF (${saved.bytes.length} bytes) is the command's (${host.length} bytes) for ${address}`);
        assert.deepEqual(problems, []);
      } finally {
        await close();
      }
    });
  }
});
