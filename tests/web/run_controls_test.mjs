// The page's controls of a run in a real browser: the pause, its steps and
// seeks, the timeline, and "Share this run", whose address plays the same
// images in a new page. The images are held to the host's own trace by the
// CRCs that the page keeps with ?debug.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {
  Clock, canvasDifferences, hostImages, hostShot, loader, pageFixture, waitForState,
} from './browser_fixture.mjs';

const fixture = pageFixture();

const pageImage = page => page.evaluate(() => window.loaderState.image);

// Waits until the paused page has come to an image and stays there.
async function pausedAt(page, image) {
  await waitForState(page, wanted => window.loaderState.paused && window.loaderState.image === wanted, image);
  await page.waitForTimeout(150);
  assert.equal(await pageImage(page), image, 'the image stays while paused');
}

// Pauses a playing page; the image it stopped at.
async function pause(page) {
  await page.keyboard.press('Pause');
  await waitForState(page, () => window.loaderState.paused);
  let image = await pageImage(page);
  await page.waitForTimeout(300);
  const later = await pageImage(page);
  assert.ok(later <= image + 1, 'paused at the next image at the latest');
  image = later;
  await page.waitForTimeout(300);
  assert.equal(await pageImage(page), image, 'the virtual time stands still');
  return image;
}

describe('the controls of a run', {concurrency: true, timeout: 600000}, () => {
  test('a break is said at once in the status line, and a second one ends the run with 255', async () => {
    const {page, problems, close} = await fixture.open(`?clock=${Clock}`);
    try {
      await waitForState(page, () => window.loaderState.image >= 30);
      // Paused, so that the show stands where the break came however busy the machine is.
      await pause(page);
      await page.keyboard.press('Control+KeyC');
      await waitForState(page, () => document.getElementById('status').textContent.startsWith('break: '));
      assert.equal(await page.textContent('#status'),
                   'break: the program ends at its next key or line; Ctrl+Break again ends it now');
      const paused = await page.evaluate(() => window.loaderState.image);
      assert.deepEqual(await page.evaluate(() => window.loaderState.keys),
                       [{image: paused, word: 0, break: true}], 'the break is the run\'s, for its shared address');
      await page.keyboard.press('Control+Pause');
      await waitForState(page, () => window.loaderState.phase === 'ended');
      assert.equal(await page.evaluate(() => window.loaderState.exitCode), 255);
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });

  test('paused, each move shows its image as the host has it, and keys do not reach the show', async () => {
    const {page, problems, close} = await fixture.open(`?clock=${Clock}&debug`);
    try {
      const host = hostImages(fixture.scratch.path, null);
      await waitForState(page, () => window.loaderState.image >= 30);
      await pause(page);
      const last = await page.evaluate(() => window.loaderState.lastImage);
      assert.equal(last, Object.keys(host).length, 'the timeline knows the last image');
      const moves = [['Home', 1], ['ArrowRight', 2], ['ArrowRight', 3], ['PageDown', 73], ['ArrowLeft', 72],
                     ['End', last], ['ArrowRight', last], ['PageUp', last - 70]];
      for (const [key, image] of moves) {
        await page.keyboard.press(key);
        await pausedAt(page, image);
        assert.equal(await page.evaluate(i => window.loaderState.crcs[i], image), host[image], `${key}: image ${image}`);
      }
      assert.deepEqual(await canvasDifferences(page, hostShot(fixture.scratch.path, last - 70, null)),
                       {scaleX: 5, scaleY: 6, differences: 0});
      await page.keyboard.press('Space');
      await page.keyboard.press('KeyA');

      // The timeline, reached from the keyboard, moves the show by its own keys.
      const focused = () => page.evaluate(() => document.activeElement.id);
      for (let tabs = 0; tabs < 5 && await focused() !== 'timeline-range'; ++tabs) await page.keyboard.press('Tab');
      assert.equal(await focused(), 'timeline-range');
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('timeline')).opacity), '1');
      await page.keyboard.press('ArrowLeft');
      await pausedAt(page, last - 71);
      assert.equal(await page.textContent('#timeline-image'), `image ${last - 71}`);
      assert.equal(await page.evaluate(i => window.loaderState.crcs[i], last - 71), host[last - 71]);

      await page.keyboard.press('Pause');
      await waitForState(page, () => window.loaderState.phase === 'ended', null, 30000);
      const {exitCode, keys, text} = await page.evaluate(() => window.loaderState);
      assert.equal(exitCode, 0);
      assert.deepEqual(keys, [], 'the keys pressed while paused never reached the show');
      assert.equal(text, execFileSync(loader, ['--headless', '--clock', Clock]).toString());
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });

  test('Backspace held plays the show backwards, let go it pauses; [ ] = set the speed, said', async () => {
    const {page, problems, close} = await fixture.open(`?clock=${Clock}&debug`);
    try {
      const host = hostImages(fixture.scratch.path, null);
      await waitForState(page, () => window.loaderState.image >= 200);
      const at = await pause(page);
      await page.keyboard.down('Backspace');
      await waitForState(page, () => window.loaderState.rewinding && !window.loaderState.paused);
      await waitForState(page, wanted => window.loaderState.image <= wanted, at - 30);
      assert.match(await page.textContent('#status'), /^Rewinding while Backspace/);
      await page.keyboard.up('Backspace');
      await waitForState(page, () => window.loaderState.paused && !window.loaderState.rewinding);
      const back = await pageImage(page);
      assert.ok(back <= at - 30, `rewound from ${at} to ${back}`);
      await pausedAt(page, back);
      assert.equal(await page.evaluate(i => window.loaderState.crcs[i], back), host[back]);

      await page.keyboard.press('BracketRight');
      await page.keyboard.press('BracketRight');
      await waitForState(page, () => window.loaderState.speed === '4x');
      assert.equal(await page.textContent('#status'), 'speed 4x: fast forward');
      await page.keyboard.press('ArrowRight');
      await pausedAt(page, back + 1);
      assert.match(await page.textContent('#status'), /^Paused at image \d+, [\d.]+ s, speed 4x$/);
      await page.keyboard.press('BracketLeft');
      await page.keyboard.press('BracketLeft');
      await page.keyboard.press('BracketLeft');
      await waitForState(page, () => window.loaderState.speed === '1/2');
      assert.equal(await page.textContent('#status'), 'speed 1/2: slow motion');
      await page.keyboard.press('Equal');
      await page.keyboard.press('BracketRight');
      await page.keyboard.press('BracketRight');
      await page.keyboard.press('BracketRight');
      await waitForState(page, () => window.loaderState.speed === '8x');

      await page.keyboard.press('Pause');
      await waitForState(page, () => window.loaderState.phase === 'ended', null, 30000);
      const {exitCode, keys, crcs} = await page.evaluate(() => window.loaderState);
      assert.equal(exitCode, 0);
      assert.deepEqual(keys, [], 'neither the rewind nor the speed reached the show');
      for (const image of [back + 2, 600, 1000, Object.keys(host).length]) {
        assert.equal(crcs[image], host[image], `image ${image} at 8x as the host has it`);
      }
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });

  test('the timeline is shown on hover or focus, and moves a playing show too', async () => {
    const {page, close} = await fixture.open(`?clock=${Clock}&debug`);
    try {
      await waitForState(page, () => window.loaderState.image >= 10);
      const opacity = () => page.evaluate(() => getComputedStyle(document.getElementById('timeline')).opacity);
      assert.equal(await opacity(), '0', 'out of the way while the show plays');
      await page.hover('#screen');
      await waitForState(page, () => getComputedStyle(document.getElementById('timeline')).opacity === '1');
      await page.$eval('#timeline-range', range => {
        range.value = '900';
        range.dispatchEvent(new Event('input'));
      });
      await waitForState(page, () => window.loaderState.image >= 900 && window.loaderState.image < 1000);
      assert.equal(await page.evaluate(() => window.loaderState.paused), false, 'and it plays on from there');
    } finally {
      await close();
    }
  });

  test('Share this run: its address, opened in a new page, plays the same images', async () => {
    const permissions = {permissions: ['clipboard-read', 'clipboard-write']};
    const first = await fixture.open(`?clock=${Clock}&debug`, permissions);
    try {
      const {page} = first;
      await waitForState(page, () => window.loaderState.image >= 60);
      await page.keyboard.press('Space');
      await waitForState(page, () => window.loaderState.image >= 150);
      const spaceAt = (await page.evaluate(() => window.loaderState.keys))[0].image;
      await pause(page);
      await page.keyboard.press('Home');
      await pausedAt(page, 1);
      await page.keyboard.press('Pause');
      // Escape, given before the space bar was in the first run, takes its place.
      await waitForState(page, () => window.loaderState.image >= 30);
      await page.keyboard.press('Escape');
      await waitForState(page, () => window.loaderState.image >= 250);
      const held = await pause(page);
      const {keys, crcs} = await page.evaluate(() => window.loaderState);
      assert.equal(keys.length, 1, JSON.stringify(keys));
      assert.equal(keys[0].word, 0x011b);
      assert.ok(keys[0].image < spaceAt, `Escape at ${keys[0].image}, the space bar at ${spaceAt}`);

      await page.click('#share');
      await waitForState(page, () => /clipboard/.test(document.getElementById('status').textContent));
      const text = await page.evaluate(() => navigator.clipboard.readText());
      const shared = new URL(text);
      assert.equal(shared.searchParams.get('clock'), Clock);
      assert.equal(shared.searchParams.get('keys'), `${keys[0].image}:esc`, 'the key by its name');
      assert.equal(shared.searchParams.get('hold'), String(held));
      // It reads as it is written: the page's parameters first (debug as it was given), no mark escaped.
      assert.equal(text.slice(text.indexOf('?')),
                   `?clock=${Clock}&debug&keys=${keys[0].image}:esc&hold=${held}`);

      const second = await fixture.open(shared.search);
      try {
        await waitForState(second.page, () => window.loaderState.phase === 'holding');
        assert.equal(await pageImage(second.page), held);
        const again = await second.page.evaluate(() => window.loaderState.crcs);
        const host = hostImages(fixture.scratch.path, shared.searchParams.get('keys'));
        for (let image = 1; image <= held; ++image) {
          assert.equal(again[image], crcs[image], `image ${image} as the first page showed it`);
          assert.equal(again[image], host[image], `image ${image} as the host has it`);
        }
        const withSpace = hostImages(fixture.scratch.path, `${spaceAt}:space`);
        assert.ok(Array.from({length: held}, (_, i) => i + 1).some(image => host[image] !== withSpace[image]),
                  'the run with Escape is not the one with the space bar');
        assert.deepEqual(second.problems, []);
      } finally {
        await second.close();
      }
      assert.deepEqual(first.problems, []);
    } finally {
      await first.close();
    }
  });
});
