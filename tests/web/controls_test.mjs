// The page's controls in a real browser: the full-screen button and what
// full screen does with the controls, the size of what a finger touches, and
// the focus ring on the screen.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {Clock, pageFixture, waitForState} from './browser_fixture.mjs';

const fixture = pageFixture();
const fullscreenButton = page => page.evaluate(() => {
  const button = document.getElementById('fullscreen');
  return {label: button.textContent, title: button.title};
});

describe('the page\'s controls', {concurrency: true, timeout: 600000}, () => {
  test('full screen: the button says what it will do, and the controls make way while the show plays', async () => {
    const {page, problems, close} = await fixture.open(`?clock=${Clock}&hold=5000`);
    try {
      await waitForState(page, () => window.loaderState.image >= 5);
      assert.deepEqual(await fullscreenButton(page), {label: 'Full screen', title: 'Full screen (Alt+Enter)'});
      assert.equal(await page.isVisible('#controls'), true);

      // The button changes as the browser tells that full screen began or ended.
      const labelled = label => waitForState(page, text => document.getElementById('fullscreen').textContent === text,
                                             label);
      await page.click('#fullscreen');
      await labelled('Leave full screen');
      assert.notEqual(await page.evaluate(() => document.fullscreenElement), null);
      assert.deepEqual(await fullscreenButton(page),
                       {label: 'Leave full screen', title: 'Leave full screen (Alt+Enter or Esc)'});
      await waitForState(page, () => getComputedStyle(document.getElementById('controls')).visibility === 'hidden');
      // The mouse brings them back for a while.
      await page.mouse.move(400, 400);
      await page.mouse.move(420, 410);
      assert.equal(await page.isVisible('#controls'), true);
      await waitForState(page, () => getComputedStyle(document.getElementById('controls')).visibility === 'hidden',
                         null, 10000);

      await page.keyboard.press('Alt+Enter');
      await labelled('Full screen');
      assert.equal(await page.evaluate(() => document.fullscreenElement), null);
      assert.equal(await page.isVisible('#controls'), true);
      assert.equal(await page.evaluate(() => window.loaderState.keys.length), 0, 'Alt+Enter is no key of the show');
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });

  // The run ends at once: the controls as the show leaves them.
  const ended = () => window.loaderState.phase === 'ended';

  test('in full screen the controls come back when the show has ended', () =>
    fixture.onPage('?memory=0', ended, async page => {
      await page.click('#fullscreen');
      await waitForState(page, () => document.fullscreenElement !== null);
      // Shown once the end is taken, which a busy machine may take a while to come to.
      await page.waitForSelector('#again', {state: 'visible', timeout: 180000});
      assert.equal(await page.isVisible('#again'), true);
    }));

  test('every button is at least 44 x 44 pixels, for a finger', () =>
    fixture.onPage('?memory=0', ended, async page => {
      const boxes = await page.$$eval('button', buttons => buttons.filter(b => !b.hidden && b.checkVisibility()).map(b => {
        const box = b.getBoundingClientRect();
        return {id: b.id, width: box.width, height: box.height};
      }));
      assert.deepEqual(boxes.map(box => box.id), ['again', 'share', 'save-gif', 'save-video', 'fullscreen']);
      for (const box of boxes) {
        assert.ok(box.width >= 44 && box.height >= 44, `${box.id}: ${box.width} x ${box.height}`);
      }
    }));

  test('the screen shows a focus ring when the keyboard brings the focus to it', () =>
    fixture.onPage(`?clock=${Clock}&hold=5`, () => window.loaderState.phase === 'holding', async page => {
      const ring = () => page.evaluate(() => {
        const screen = document.getElementById('screen');
        const style = getComputedStyle(screen, '::after');
        return {focused: document.activeElement === screen, visible: screen.matches(':focus-visible'),
                border: `${style.borderTopStyle} ${style.borderTopWidth}`};
      });
      // The page gives the screen the keys from the start, without a ring.
      assert.deepEqual(await ring(), {focused: true, visible: false, border: 'none 0px'});
      // The timeline is the first control after the screen.
      await page.focus('#timeline-range');
      await page.keyboard.press('Shift+Tab');
      assert.deepEqual(await ring(), {focused: true, visible: true, border: 'solid 3px'});
    }));
});
