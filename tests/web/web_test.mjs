// The web page in a real browser: Debian's Chromium, driven by Playwright,
// against the page served from web/dist on this machine. Each image the page
// shows is checked pixel for pixel against the host's own rendering of it.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {
  Clock, canvasDifferences, canvasDifferencesFromEach, expectStoppedSaying, hostShot, loader, pageFixture,
  textScreenPng, waitForState,
} from './browser_fixture.mjs';

const fixture = pageFixture();
const open = query => fixture.open(query);
const shot = (image, keys) => hostShot(fixture.scratch.path, image, keys);

describe('the web page', {concurrency: true}, () => {
  const heldImages = [
    {name: 'a keyless show', query: '', keys: null, image: 101},
    {name: 'keys from the address', query: '&keys=90:space,91:esc', keys: '90:space,91:esc', image: 300},
    // The fade changes every colour at each step, the trails only parts of the screen.
    {name: 'the fade', query: '&keys=50:space,300:space,600:space', keys: '50:space,300:space,600:space', image: 700},
  ];
  for (const {name, query, keys, image} of heldImages) {
    test(`holds image ${image} of ${name} exactly as the host's --shot, 5 x 6 a pixel`, async () => {
      const {page, problems, close} = await open(`?clock=${Clock}&hold=${image}${query}`);
      try {
        await waitForState(page, () => window.loaderState.phase === 'holding');
        assert.equal(await page.evaluate(() => window.loaderState.image), image);
        const result = await canvasDifferences(page, shot(image, keys));
        assert.deepEqual(result, {scaleX: 5, scaleY: 6, differences: 0});
        assert.deepEqual(problems, [], 'nothing on the console');
      } finally {
        await close();
      }
    });
  }

  test('a key pressed during a wipe ends it, as the same key scripted does', async () => {
    const {page, problems, close} = await open(`?clock=${Clock}&hold=400&debug`);
    try {
      await waitForState(page, () => window.loaderState.image >= 50);
      await page.keyboard.press('Space');
      await waitForState(page, () => window.loaderState.phase === 'holding');
      const {keys, image} = await page.evaluate(() => window.loaderState);
      assert.equal(image, 400);
      assert.equal(keys.length, 1);
      assert.equal(keys[0].word, 0x3920, 'the BIOS word of the space bar');
      assert.ok(keys[0].image >= 50 && keys[0].image < 200, `taken at image ${keys[0].image}, during the wipe`);
      const scripted = await canvasDifferences(page, shot(400, `${keys[0].image}:space`));
      assert.equal(scripted.differences, 0, 'the same image as the key scripted at the image it was taken');
      const keyless = await canvasDifferences(page, shot(400, null));
      assert.ok(keyless.differences > 0, 'and not the keyless show\'s image');
      assert.equal(await page.textContent('#counter'), 'image 400');
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });

  test('a tap on the screen is a key', async () => {
    const {page, close} = await open(`?clock=${Clock}&hold=200`);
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
    const {page, problems, close} = await open(`?clock=${Clock}&keys=${keys}`);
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

      const cursorOn = join(fixture.scratch.path, 'text-on.png');
      const cursorOff = join(fixture.scratch.path, 'text-off.png');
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

  // As the host: the run-time's line with the failing call's place, exit
  // code 203 and the screen left as it was, then the closing state.
  test('?memory=100 and ?memory=0 end with the run-time error 203, each at its own place, as the host', async () => {
    const runs = [];
    for (const memory of [100, 0]) {
      const host = spawnSync(loader, ['--headless', '--memory', String(memory)]);
      assert.equal(host.status, 203);
      const {page, problems, close} = await open(`?clock=${Clock}&memory=${memory}`);
      try {
        await waitForState(page, () => window.loaderState.phase === 'ended');
        const {exitCode, output} = await page.evaluate(() => window.loaderState);
        assert.equal(exitCode, 203);
        assert.match(output, /^Runtime error 203 at 0000:[0-9A-F]{4}\r\n$/);
        assert.equal(await page.textContent('#output'), output.trim());
        assert.equal(await page.textContent('#status'), 'The program ended with exit code 203');
        assert.equal(await page.isVisible('#again'), true);
        // Again, the same place: it belongs to the build, not to the run.
        await page.click('#again');
        await waitForState(page, () => window.loaderState.phase === 'ended');
        assert.equal(await page.evaluate(() => window.loaderState.output), output);
        assert.deepEqual(problems, []);
        runs.push({host: host.stdout.toString(), page: output});
      } finally {
        await close();
      }
    }
    assert.notEqual(runs[0].host, runs[1].host, 'the host names two places');
    assert.notEqual(runs[0].page, runs[1].page, 'and so does the page');
  });

  // The page's line is the program's own for the same option, with the
  // option named as the address names it: the first value of a parameter
  // counts, and the first bad parameter is the one told.
  const badAddresses = [
    {query: '?clock=25:00:00.00', option: ['--clock', '25:00:00.00']},
    {query: '?keys=10:nokey', option: ['--keys', '10:nokey']},
    {query: '?hold=-3', option: ['--hold', '-3']},
    {query: '?memory=545', option: ['--memory', '545']},
    {query: '?scaling=round', option: ['--scaling', 'round']},
    {query: '?look=tv', option: ['--look', 'tv']},
    {query: '?clock=--trace&clock=12:00:00.00', option: ['--clock=--trace']},
    {query: `?clock=${Clock}&debug&pacing=fast&scaling=round`, option: ['--pacing', 'fast']},
  ];
  for (const {query, option} of badAddresses) {
    test(`a malformed address (${query}) is the program's line on the page, and nothing plays`, async () => {
      const host = spawnSync(loader, ['--headless', ...option]);
      assert.equal(host.status, 2);
      const line = host.stderr.toString().trim().replace(/^loader: bad --/, 'loader: bad ');
      const {page, problems, close} = await open(query);
      try {
        const notice = await expectStoppedSaying(page, /./);
        assert.equal(notice.line, line);
        assert.equal(notice.action, 'Play the default show');
        assert.deepEqual(problems, []);
      } finally {
        await close();
      }
    });
  }
});
