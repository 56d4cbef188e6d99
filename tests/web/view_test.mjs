// The page's view in a real browser: its scalings (scaling= in the address)
// and the keys that change the view, which the page keeps from the show.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {
  Clock, canvasDifferences, hostImages, hostShot, pageFixture, waitForState,
} from './browser_fixture.mjs';

const fixture = pageFixture();
const shot = image => hostShot(fixture.scratch.path, image, null);
// A screen box of 1280 x 960, where no whole multiples give 4:3 exactly.
const Small = {viewport: {width: 1280, height: 1016}};

// How the canvas is shown: its size, and its size on the page in device pixels.
const shown = page => page.evaluate(() => {
  const canvas = document.getElementById('display');
  const box = canvas.getBoundingClientRect();
  return {width: canvas.width, height: canvas.height, boxWidth: Math.round(box.width * devicePixelRatio),
          boxHeight: Math.round(box.height * devicePixelRatio), rendering: canvas.style.imageRendering};
});

// In the page: how many pixels of the picture as the browser painted it (a
// screenshot of the canvas's box) differ from the PNG with each pixel a
// block of across x down.
function paintedDifferences(page, painted, png, across, down) {
  return page.evaluate(async ({painted, png, across, down}) => {
    const decode = async base64 => createImageBitmap(
        new Blob([Uint8Array.from(atob(base64), c => c.charCodeAt(0))], {type: 'image/png'}),
        {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const read = bitmap => {
      const copy = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d', {willReadFrequently: true});
      copy.drawImage(bitmap, 0, 0);
      return {width: bitmap.width, height: bitmap.height, data: copy.getImageData(0, 0, bitmap.width, bitmap.height).data};
    };
    const got = read(await decode(painted)), want = read(await decode(png));
    if (got.width !== want.width * across || got.height !== want.height * down) return -1;
    let differences = 0;
    for (let y = 0; y < got.height; ++y) {
      for (let x = 0; x < got.width; ++x) {
        const i = (y * got.width + x) * 4, j = (Math.floor(y / down) * want.width + Math.floor(x / across)) * 4;
        if (got.data[i] !== want.data[j] || got.data[i + 1] !== want.data[j + 1] || got.data[i + 2] !== want.data[j + 2]) {
          ++differences;
        }
      }
    }
    return differences;
  }, {painted: painted.toString('base64'), png: png.toString('base64'), across, down});
}

describe('the page\'s view', {concurrency: true, timeout: 600000}, () => {
  test('scaling=integer paints every pixel as a whole block, 3 x 4 in a box of 1280 x 960', async () => {
    const {page, problems, close} = await fixture.open(`?clock=${Clock}&hold=101&scaling=integer`, Small);
    try {
      await waitForState(page, () => window.loaderState.phase === 'holding');
      assert.deepEqual(await shown(page),
                       {width: 960, height: 800, boxWidth: 960, boxHeight: 800, rendering: 'pixelated'});
      const painted = await page.locator('#display').screenshot();
      assert.equal(await paintedDifferences(page, painted, shot(101), 3, 4), 0);
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });

  test('scaling=nearest and sharp fill the box at 4:3 from the same whole multiples', async () => {
    for (const [scaling, rendering] of [['nearest', 'pixelated'], ['sharp', 'auto']]) {
      const {page, close} = await fixture.open(`?clock=${Clock}&hold=101&scaling=${scaling}`, Small);
      try {
        await waitForState(page, () => window.loaderState.phase === 'holding');
        assert.deepEqual(await shown(page), {width: 1280, height: 800, boxWidth: 1280, boxHeight: 960, rendering});
        assert.deepEqual(await canvasDifferences(page, shot(101)), {scaleX: 4, scaleY: 4, differences: 0});
      } finally {
        await close();
      }
    }
  });

  test('F9 cycles the scalings and F10 the pixels\' shape, said in the status line, and the show never sees them',
       async () => {
    const {page, problems, close} = await fixture.open(`?clock=${Clock}&hold=400&debug`, Small);
    try {
      const host = hostImages(fixture.scratch.path, null);
      await waitForState(page, () => window.loaderState.image >= 30);
      const steps = [
        {key: 'F9', says: 'Scaling: integer', view: {width: 960, height: 800, boxWidth: 960, boxHeight: 800}},
        {key: 'F10', says: 'Pixels: square', view: {width: 1280, height: 800, boxWidth: 1280, boxHeight: 800}},
        {key: 'F9', says: 'Scaling: nearest', view: {width: 1280, height: 800, boxWidth: 1280, boxHeight: 800}},
        {key: 'F10', says: 'Pixels: 4:3', view: {width: 1280, height: 800, boxWidth: 1280, boxHeight: 960}},
        {key: 'F9', says: 'Scaling: sharp', view: {width: 1280, height: 800, boxWidth: 1280, boxHeight: 960}},
      ];
      for (const {key, says, view} of steps) {
        await page.keyboard.press(key);
        assert.equal(await page.textContent('#status'), says);
        const {rendering, ...size} = await shown(page);
        assert.deepEqual(size, view, says);
      }
      await waitForState(page, () => window.loaderState.phase === 'holding');
      const {keys, crcs} = await page.evaluate(() => window.loaderState);
      assert.deepEqual(keys, [], 'no key reached the show');
      for (let image = 1; image <= 400; ++image) assert.equal(crcs[image], host[image], `image ${image}`);
      assert.equal(await page.textContent('#status'), 'Holding image 400', 'the moment\'s line gave way');
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });

  test('look=crt draws the double scan\'s lines in WebGL, and F8 turns the look off and on', async () => {
    const {page, problems, close} = await fixture.open(`?clock=${Clock}&hold=101&look=crt`, Small);
    try {
      await waitForState(page, () => window.loaderState.phase === 'holding');
      assert.equal(await page.evaluate(() => window.loaderState.look), 'crt');
      assert.equal(await page.isVisible('#crt'), true);
      assert.equal(await page.isVisible('#display'), false);
      const painted = await page.locator('#crt').screenshot();
      // Each row of the picture is two lines: the mean of the second lines is
      // well under the first's.
      const means = await page.evaluate(async base64 => {
        const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(base64), c => c.charCodeAt(0))]));
        const copy = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d', {willReadFrequently: true});
        copy.drawImage(bitmap, 0, 0);
        const {data} = copy.getImageData(0, 0, bitmap.width, bitmap.height);
        const sums = [0, 0], counts = [0, 0];
        for (let y = 0; y < bitmap.height; ++y) {
          const line = Math.floor((2 * y + 1) * 400 / (2 * bitmap.height)) % 2;
          for (let x = 0; x < bitmap.width; ++x) {
            const i = (y * bitmap.width + x) * 4;
            sums[line] += data[i] + data[i + 1] + data[i + 2];
            ++counts[line];
          }
        }
        return {size: [bitmap.width, bitmap.height], light: sums[0] / counts[0], dark: sums[1] / counts[1]};
      }, painted.toString('base64'));
      assert.deepEqual(means.size, [1280, 960]);
      assert.ok(means.light > 0 && means.dark < means.light * 0.8, JSON.stringify(means));
      await page.keyboard.press('F8');
      assert.equal(await page.textContent('#status'), 'Look: plain');
      assert.equal(await page.isVisible('#display'), true);
      assert.equal(await page.isVisible('#crt'), false);
      assert.equal((await canvasDifferences(page, shot(101))).differences, 0, 'plain again: the exact picture');
      await page.keyboard.press('F8');
      assert.equal(await page.textContent('#status'), 'Look: CRT');
      assert.equal(await page.isVisible('#crt'), true);
      // The screenshot's read of the WebGL canvas makes SwiftShader warn of a stall; nothing else may show.
      assert.deepEqual(problems.filter(text => !/GL Driver Message.*GPU stall due to ReadPixels/.test(text)), []);
    } finally {
      await close();
    }
  });
});
