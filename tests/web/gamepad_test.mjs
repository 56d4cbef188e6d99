// A gamepad on the page, scripted: navigator.getGamepads gives a pad of the
// standard mapping whose buttons the test sets, and the connection events
// say when it is plugged in and pulled out. The images are held to the
// host's own by the CRCs that the page keeps with ?debug.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {Clock, hostImages, openPage, pageFixture, waitForState} from './browser_fixture.mjs';

const fixture = pageFixture();

// Before the page's scripts: a pad of the standard mapping, not yet plugged in.
function scriptedPad() {
  const pad = {id: 'scripted pad', index: 0, connected: false, mapping: 'standard', axes: [0, 0, 0, 0],
               timestamp: 0, buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  navigator.getGamepads = () => [pad.connected ? pad : null, null, null, null];
  const say = (type) => {
    const event = new Event(type);
    event.gamepad = pad;
    window.dispatchEvent(event);
  };
  window.scriptedPad = {
    plug() {
      pad.connected = true;
      say('gamepadconnected');
    },
    pull() {
      pad.connected = false;
      say('gamepaddisconnected');
    },
    set(button, value) {
      pad.buttons[button] = {pressed: value > 0, touched: value > 0, value};
      ++pad.timestamp;
    },
  };
}

const Button = {south: 0, leftShoulder: 4, rightShoulder: 5, leftTrigger: 6, rightTrigger: 7, start: 9, up: 12};

describe('a gamepad on the page', {timeout: 600000}, () => {
  test('A is the show\'s key, Start pauses, the shoulders step, the triggers rewind and fast forward', async () => {
    const {page, problems, close} = await openPage(fixture.browser, null);
    try {
      await page.addInitScript(scriptedPad);
      await page.goto(fixture.server.address + `?clock=${Clock}&debug`);
      const state = () => page.evaluate(() => window.loaderState);
      const press = async (button, value = 1) => {
        await page.evaluate(([b, v]) => window.scriptedPad.set(b, v), [button, value]);
      };
      const tap = async (button, ready, arg) => {
        await press(button);
        await waitForState(page, ready, arg);
        await press(button, 0);
      };
      await waitForState(page, () => window.loaderState.image >= 60);
      await page.evaluate(() => window.scriptedPad.plug());

      await tap(Button.south, () => window.loaderState.keys.length === 1);
      const [space] = (await state()).keys;
      assert.equal(space.word, 0x3920, 'the south button is the space bar');
      await tap(Button.start, () => window.loaderState.paused);
      await page.waitForTimeout(150);
      const at = (await state()).image;
      await tap(Button.rightShoulder, wanted => window.loaderState.image === wanted, at + 1);
      await tap(Button.leftShoulder, wanted => window.loaderState.image === wanted, at);
      await tap(Button.up, () => window.loaderState.speed === '2x');
      assert.equal(await page.textContent('#status'), 'speed 2x: fast forward');

      // Held, the right trigger fast forwards at 4x, and let go it is 2x again.
      await press(Button.rightTrigger, 0.8);
      await waitForState(page, () => window.loaderState.speed === '4x');
      await press(Button.rightTrigger, 0);
      await waitForState(page, () => window.loaderState.speed === '2x');

      // The left trigger held rewinds; let go, the show is paused there.
      await press(Button.leftTrigger, 1);
      await waitForState(page, () => window.loaderState.rewinding);
      await waitForState(page, wanted => window.loaderState.image <= wanted, at - 20);
      await press(Button.leftTrigger, 0);
      await waitForState(page, () => window.loaderState.paused && !window.loaderState.rewinding);
      const back = (await state()).image;
      assert.ok(back <= at - 20 && back >= 1, `rewound from ${at} to ${back}`);

      // Pulled out while rewinding, the pad lets go: paused again.
      await press(Button.leftTrigger, 1);
      await waitForState(page, () => window.loaderState.rewinding);
      await page.evaluate(() => window.scriptedPad.pull());
      await waitForState(page, () => window.loaderState.paused && !window.loaderState.rewinding);

      // Plugged in again, its Start plays on, to the end.
      await press(Button.leftTrigger, 0);
      await page.evaluate(() => window.scriptedPad.plug());
      await tap(Button.start, () => !window.loaderState.paused);
      await waitForState(page, () => window.loaderState.phase === 'ended', null, 60000);
      const {exitCode, keys, crcs} = await state();
      assert.equal(exitCode, 0);
      assert.deepEqual(keys, [space], 'only the south button reached the show');
      const host = hostImages(fixture.scratch.path, `${space.image}:space`);
      const last = Object.keys(host).length;
      for (const image of [space.image, space.image + 1, last]) {
        assert.equal(crcs[image], host[image], `image ${image} as the host has it`);
      }
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });
});
