// The page for every visitor, in a real browser: the keyboard (the focus
// moves at all times, in the order shown; a focused button takes its keys;
// the show takes keys only while its screen has the focus), a phone's
// narrow screen, a picture whose place is kept from the first paint, an
// address the page cannot play, and reduced motion.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {Clock, expectStoppedSaying, pageFixture, waitForState} from './browser_fixture.mjs';

const fixture = pageFixture();

const Desktop = {viewport: {width: 1280, height: 800}};
const Phone = (width, height) => ({viewport: {width, height}, hasTouch: true, isMobile: true, deviceScaleFactor: 2});
const Phones = [
  {name: 'a phone of 320 x 568', options: Phone(320, 568)},
  {name: 'a phone of 360 x 740', options: Phone(360, 740)},
  {name: 'a phone of 390 x 844', options: Phone(390, 844)},
  {name: 'a phone of 844 x 390 on its side', options: Phone(844, 390)},
];

const focused = page => page.evaluate(() => document.activeElement.id);
const keysTaken = page => page.evaluate(() => window.loaderState.keys.length);

// The ids of what the keyboard can reach, in the order they are shown:
// row by row from the top, each row from the left.
const focusablesAsShown = page => page.evaluate(() => {
  const reachable = [...document.querySelectorAll('#screen, button, input')]
    .filter(element => element.checkVisibility({visibilityProperty: true}) && element.tabIndex >= 0)
    .map(element => ({id: element.id, box: element.getBoundingClientRect()}));
  reachable.sort((a, b) => (a.box.bottom <= b.box.top ? -1 : b.box.bottom <= a.box.top ? 1 : a.box.left - b.box.left));
  return reachable.map(element => element.id);
});

describe('the page from the keyboard', {concurrency: true, timeout: 600000}, () => {
  for (const {name, options} of [{name: 'a desktop', options: Desktop}, Phones[0]]) {
    test(`on ${name}, Tab moves the focus while the show plays, in the order shown, and buttons take their keys`,
         async () => {
      const {page, problems, close} = await fixture.open(`?clock=${Clock}`, options);
      try {
        await waitForState(page, () => window.loaderState.image >= 10 && window.loaderState.lastImage > 0 &&
                                       !document.getElementById('share').hidden);
        assert.equal(await focused(page), 'screen', 'the screen has the keys from the start');
        const order = await focusablesAsShown(page);
        assert.deepEqual(order, ['screen', 'timeline-range', 'share', 'save-gif', 'save-video', 'fullscreen']);
        for (const id of order.slice(1)) {
          await page.keyboard.press('Tab');
          assert.equal(await focused(page), id, 'Tab');
        }
        for (const id of order.slice(0, -1).reverse()) {
          await page.keyboard.press('Shift+Tab');
          assert.equal(await focused(page), id, 'Shift+Tab');
        }
        assert.equal(await keysTaken(page), 0, 'Tab and Shift+Tab never reached the show');

        // A focused button takes Enter and Space, which do not reach the show.
        await page.focus('#fullscreen');
        await page.keyboard.press('Enter');
        await waitForState(page, () => document.fullscreenElement !== null);
        await page.keyboard.press('Space');
        await waitForState(page, () => document.fullscreenElement === null);
        await page.focus('#share');
        await page.keyboard.press('Space');
        await waitForState(page, () => /address of this run/.test(document.getElementById('status').textContent));
        await page.keyboard.press('KeyA');
        assert.equal(await keysTaken(page), 0, 'the keys pressed on the buttons never reached the show');

        // Back on the screen, the keys are the show's again.
        await page.keyboard.press('Shift+Tab');
        await page.keyboard.press('Shift+Tab');
        assert.equal(await focused(page), 'screen');
        await page.keyboard.press('Space');
        await waitForState(page, () => window.loaderState.keys.length === 1);
        assert.equal(await page.evaluate(() => window.loaderState.keys[0].word), 0x3920);
        assert.deepEqual(problems, []);
      } finally {
        await close();
      }
    });
  }
});

describe('the page on a phone', {concurrency: true, timeout: 600000}, () => {
  // Whatever is shown lies inside the screen's width, and each label is
  // whole on one line.
  const fits = page => page.evaluate(() => {
    const faults = [];
    if (document.documentElement.scrollWidth > innerWidth) {
      faults.push(`the page is ${document.documentElement.scrollWidth} px wide in ${innerWidth}`);
    }
    for (const element of document.querySelectorAll('main *')) {
      if (!element.checkVisibility({visibilityProperty: true, opacityProperty: false})) continue;
      const box = element.getBoundingClientRect();
      if (box.width === 0 && box.height === 0) continue;
      if (box.left < -0.5 || box.right > innerWidth + 0.5) faults.push(`${element.id || element.tagName} is off the screen`);
    }
    for (const element of document.querySelectorAll('button, #timeline-image')) {
      if (!element.checkVisibility({visibilityProperty: true})) continue;
      const box = element.getBoundingClientRect();
      const text = document.createRange();
      text.selectNodeContents(element);
      const lines = new Set([...text.getClientRects()].map(rect => Math.round(rect.top))).size;
      if (element.scrollWidth > element.clientWidth || lines !== 1) faults.push(`${element.id}'s label is cut`);
      if (element.tagName === 'BUTTON' && (box.width < 44 || box.height < 44)) {
        faults.push(`${element.id} is ${box.width} x ${box.height}`);
      }
    }
    return faults;
  });

  for (const {name, options} of Phones) {
    test(`on ${name} the page fits, every label whole, playing and at the end`, async () => {
      const {page, problems, close} = await fixture.open(`?clock=${Clock}&debug`, options);
      try {
        await waitForState(page, () => window.loaderState.image >= 10 && !document.getElementById('share').hidden);
        // The timeline and its image number shown, as on a touch.
        await page.focus('#timeline-range');
        assert.deepEqual(await fits(page), []);
        // The picture as wide as the screen leaves it, the controls under it.
        const {width, height} = options.viewport;
        const canvas = await page.locator('#display').boundingBox();
        assert.ok(canvas.width >= 0.9 * Math.min(width, (height - 120) * 4 / 3), `the picture is ${canvas.width} px wide`);
        // The end: Play again beside Share and Full screen.
        await page.focus('#screen');
        await page.keyboard.press('Control+Pause');
        await page.keyboard.press('Control+Pause');
        await waitForState(page, () => window.loaderState.phase === 'ended');
        await page.waitForSelector('#again', {state: 'visible'});
        assert.deepEqual(await fits(page), []);
        assert.deepEqual(problems, []);
      } finally {
        await close();
      }
    });
  }

  test('on a phone of 320 x 568 a refusal fits and is whole', async () => {
    const {page, close} = await fixture.open('?scaling=bogus', Phones[0].options);
    try {
      await expectStoppedSaying(page, /scaling/);
      assert.deepEqual(await fits(page), []);
    } finally {
      await close();
    }
  });
});

describe('the picture\'s place', {concurrency: true, timeout: 600000}, () => {
  for (const {name, options} of [{name: 'a desktop', options: Desktop}, Phones[2]]) {
    test(`on ${name} the canvas has its place from the first paint, and nothing shifts`, async () => {
      const {page, context, close} = await fixture.open(null, options);
      try {
        await context.addInitScript(() => {
          window.shifts = [];
          new PerformanceObserver(list => {
            for (const entry of list.getEntries()) {
              if (!entry.hadRecentInput) window.shifts.push(entry.value);
            }
          }).observe({type: 'layout-shift', buffered: true});
          // Where the canvas is when the page is first laid out, before any script of the page's ran.
          document.addEventListener('DOMContentLoaded', () => {
            const box = document.getElementById('display').getBoundingClientRect();
            window.firstBox = {left: box.left, top: box.top, width: box.width, height: box.height};
          });
        });
        await page.goto(fixture.server.address + `?clock=${Clock}&hold=150`);
        await waitForState(page, () => window.loaderState.phase === 'holding');
        const {firstBox, box, shifts} = await page.evaluate(() => {
          const now = document.getElementById('display').getBoundingClientRect();
          return {firstBox: window.firstBox, shifts: window.shifts,
                  box: {left: now.left, top: now.top, width: now.width, height: now.height}};
        });
        for (const side of ['left', 'top', 'width', 'height']) {
          assert.ok(Math.abs(firstBox[side] - box[side]) <= 1, `${side}: ${firstBox[side]} at first, ${box[side]} now`);
        }
        const shifted = shifts.reduce((sum, value) => sum + value, 0);
        assert.ok(shifted < 0.01, `layout shifts of ${shifted}`);
      } finally {
        await close();
      }
    });
  }
});

describe('an address the page cannot play', {concurrency: true, timeout: 600000}, () => {
  test('is said over the screen, and its button plays the default show', async () => {
    const {page, problems, close} = await fixture.open(`?clock=${Clock}&keys=10:space&scaling=bogus`);
    try {
      const notice = await expectStoppedSaying(page, /^loader: bad scaling value 'bogus': expected sharp/);
      assert.equal(notice.title, 'This address cannot be played');
      assert.match(notice.help, /scaling=/);
      assert.equal(notice.action, 'Play the default show');
      assert.equal(await focused(page), 'notice-action', 'the button has the focus');
      await page.keyboard.press('Enter');
      await waitForState(page, () => window.loaderState.phase === 'playing' && window.loaderState.image > 0);
      assert.equal(new URL(page.url()).search, '', 'the page\'s own address, without the parameters');
      assert.equal(await page.isHidden('#notice'), true);
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });

  test('a line of the page\'s own is one line, whatever it quotes', async () => {
    const {page, close} = await fixture.open(null, {serviceWorkers: 'block'});
    try {
      // The program's script stops the player with a message of several lines.
      await page.route('**/loader.*.js', route => route.fulfill({
        status: 200, headers: {'content-type': 'text/javascript'},
        body: 'window.Module.onAbort("RuntimeError: first\\nsecond\\r\\tthird \\u001b[31m\\u0085");',
      }));
      await page.goto(fixture.server.address);
      const notice = await expectStoppedSaying(page, /the player stopped/);
      assert.equal(notice.line,
                   'loader: the player stopped: RuntimeError: first\\nsecond\\r\\tthird \\x1b[31m\\xc2\\x85');
      assert.equal(notice.title, 'The show could not be loaded');
      assert.equal(notice.action, 'Try again');
    } finally {
      await close();
    }
  });
});

describe('reduced motion', {concurrency: true, timeout: 600000}, () => {
  test('asked for, the show waits for a press, says why, and plays once pressed', async () => {
    const {page, problems, close} = await fixture.open(`?clock=${Clock}&hold=40`, {reducedMotion: 'reduce'});
    try {
      await waitForState(page, () => window.loaderState.phase === 'waiting');
      const said = await page.evaluate(() => ({
        title: document.getElementById('notice-title').textContent,
        help: document.getElementById('notice-help').textContent,
        action: document.getElementById('notice-action').textContent,
        shown: document.getElementById('notice').checkVisibility(),
      }));
      assert.deepEqual({...said, help: undefined},
                       {title: 'The show waits for you', action: 'Play the show', shown: true, help: undefined});
      assert.match(said.help, /reduced motion/);
      assert.equal(await focused(page), 'notice-action');
      // Sixty animation frames later, nothing has played.
      await page.evaluate(() => new Promise(resolve => {
        let frames = 0;
        const frame = () => (++frames === 60 ? resolve() : requestAnimationFrame(frame));
        requestAnimationFrame(frame);
      }));
      assert.deepEqual(await page.evaluate(() => [window.loaderState.phase, window.loaderState.image]), ['waiting', 0]);
      await page.keyboard.press('Enter');
      await waitForState(page, () => window.loaderState.phase === 'holding');
      assert.equal(await page.evaluate(() => window.loaderState.image), 40);
      assert.equal(await page.isHidden('#notice'), true);
      assert.equal(await focused(page), 'screen', 'the keys go to the show once it plays');
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });
});
