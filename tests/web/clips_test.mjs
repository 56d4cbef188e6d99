// The page's clips in a real browser: Save GIF gives, as a download, the GIF
// that the command's --record writes for the run of the page's shared
// address, byte for byte: on a desktop page with keys, a break and a pause,
// and on a phone, tapped, with square pixels. Save video gives a WebM of
// that GIF's frames at the GIF's times, which the browser plays; without
// WebCodecs it is not offered.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {Clock, loader, openPage, pageFixture, waitForState} from './browser_fixture.mjs';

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

// A clip's button pressed (clicked or tapped): the download's name and bytes.
async function saved(page, press, button = '#save-gif') {
  const [download] = await Promise.all([page.waitForEvent('download', {timeout: 180000}), press(button)]);
  const path = join(fixture.scratch.path, `page${++recordings}.gif`);
  await download.saveAs(path);
  return {name: download.suggestedFilename(), bytes: readFileSync(path)};
}

// A GIF's frames: the size, and each frame's start and length in
// milliseconds, from its graphic control blocks' delays.
function gifFrames(bytes) {
  const width = bytes.readUInt16LE(6), height = bytes.readUInt16LE(8);
  let at = 13 + (bytes[10] & 0x80 ? 3 << ((bytes[10] & 7) + 1) : 0);
  const skipBlocks = () => {
    while (bytes[at] !== 0) at += bytes[at] + 1;
    ++at;
  };
  const frames = [];
  let delay = 0, time = 0;
  while (bytes[at] !== 0x3b) {
    if (bytes[at] === 0x21) {
      if (bytes[at + 1] === 0xf9) delay = bytes.readUInt16LE(at + 4) * 10;
      at += 2;
      skipBlocks();
    } else {
      assert.equal(bytes[at], 0x2c, `a GIF block at ${at}`);
      const packed = bytes[at + 9];
      at += 10 + (packed & 0x80 ? 3 << ((packed & 7) + 1) : 0) + 1;
      skipBlocks();
      frames.push({time, length: delay});
      time += delay;
    }
  }
  return {width, height, frames, end: time};
}

// A WebM file's elements between start and end: id (its marker kept), and
// where its content lies.
function* webmElements(bytes, start, end) {
  const vint = (at, marker) => {
    let length = 1;
    while (length <= 8 && !(bytes[at] & (0x80 >> (length - 1)))) ++length;
    let value = marker ? bytes[at] : bytes[at] & (0xff >> length);
    for (let i = 1; i < length; ++i) value = value * 256 + bytes[at + i];
    return {value, length};
  };
  for (let at = start; at < end;) {
    const id = vint(at, true), size = vint(at + id.length, false);
    const body = at + id.length + size.length;
    yield {id: id.value, body, end: body + size.value};
    at = body + size.value;
  }
}

// A WebM file's codec, size, duration and each block's time and length (the
// last one's, a block group's, given; the others' up to the next).
function webmFrames(bytes) {
  const uint = ({body, end}) => bytes.subarray(body, end).reduce((value, byte) => value * 256 + byte, 0);
  const children = (element, id) => [...webmElements(bytes, element.body, element.end)].filter(e => e.id === id);
  const [ebml] = webmElements(bytes, 0, bytes.length);
  const [, segment] = webmElements(bytes, 0, bytes.length);
  assert.equal(bytes.subarray(children(ebml, 0x4282)[0].body, children(ebml, 0x4282)[0].end).toString(), 'webm');
  const [info] = children(segment, 0x1549a966);
  const duration = bytes.readDoubleBE(children(info, 0x4489)[0].body);
  const [track] = children(children(segment, 0x1654ae6b)[0], 0xae);
  const codec = bytes.subarray(children(track, 0x86)[0].body, children(track, 0x86)[0].end).toString();
  const video = children(track, 0xe0)[0];
  const blocks = [];
  const blockTime = (base, block) => base + bytes.readInt16BE(block.body + 1);
  for (const cluster of children(segment, 0x1f43b675)) {
    const base = uint(children(cluster, 0xe7)[0]);
    for (const element of webmElements(bytes, cluster.body, cluster.end)) {
      if (element.id === 0xa3) blocks.push({time: blockTime(base, element), key: (bytes[element.body + 3] & 0x80) !== 0});
      if (element.id === 0xa0) {
        blocks.push({time: blockTime(base, children(element, 0xa1)[0]), length: uint(children(element, 0x9b)[0])});
      }
    }
  }
  return {codec, width: uint(children(video, 0xb0)[0]), height: uint(children(video, 0xba)[0]), duration, blocks};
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

describe('clips from the page', {concurrency: true, timeout: 600000}, () => {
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
        const gif = await saved(page, selector => clip.press(page, selector));
        const clock = new URL(address).searchParams.get('clock');
        assert.equal(gif.name, `loader-${clock.replaceAll(':', '.')}.gif`);
        assert.match(await page.textContent('#status'), /^Saved loader-/);
        const host = hostGif(address, clip.exitCode);
        assert.equal(gif.bytes.subarray(0, 6).toString('latin1'), 'GIF89a');
        assert.ok(gif.bytes.equals(host),
                  `the page's GIF (${gif.bytes.length} bytes) is the command's (${host.length} bytes) for ${address}`);
        assert.deepEqual(problems, []);
      } finally {
        await close();
      }
    });
  }

  test('Save video: the GIF\'s frames at the GIF\'s times, in a WebM that the browser plays', async () => {
    const {page, problems, close} = await fixture.open(`?clock=${Clock}&keys=150:enter`, {permissions});
    try {
      await waitForState(page, () => !document.getElementById('save-video').hidden);
      const address = await sharedAddress(page);
      const webm = await saved(page, selector => page.click(selector), '#save-video');
      assert.equal(webm.name, `loader-${Clock.replaceAll(':', '.')}.webm`);
      const gif = gifFrames(hostGif(address, 0));
      const video = webmFrames(webm.bytes);
      assert.match(video.codec, /^V_VP[89]$/);
      assert.deepEqual([video.width, video.height], [gif.width, gif.height]);
      assert.deepEqual(video.blocks.map(block => block.time), gif.frames.map(frame => frame.time),
                       'one frame for each of the GIF\'s, from its time');
      assert.equal(video.blocks.at(-1).length, gif.frames.at(-1).length, 'the closing still as long');
      assert.equal(video.duration, gif.end);
      assert.ok(video.blocks[0].key);

      // The browser's own player takes it: its size and its length.
      const played = await page.evaluate(async base64 => {
        const bytes = Uint8Array.from(atob(base64), c => c.charCodeAt(0));
        const element = document.createElement('video');
        element.muted = true;
        element.src = URL.createObjectURL(new Blob([bytes], {type: 'video/webm'}));
        await new Promise((resolve, reject) => {
          element.onloadedmetadata = resolve;
          element.onerror = () => reject(new Error(`the video does not load: ${element.error?.message}`));
        });
        return {width: element.videoWidth, height: element.videoHeight, duration: element.duration};
      }, webm.bytes.toString('base64'));
      assert.deepEqual([played.width, played.height], [gif.width, gif.height]);
      assert.ok(Math.abs(played.duration - gif.end / 1000) < 0.05, `${played.duration} s against ${gif.end} ms`);
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });

  test('without WebCodecs, Save video is not offered and Save GIF is', async () => {
    const {page, context, problems, close} = await openPage(fixture.browser, null);
    try {
      await context.addInitScript(() => { delete window.VideoEncoder; });
      await page.goto(fixture.server.address + `?clock=${Clock}`);
      await waitForState(page, () => !document.getElementById('save-gif').hidden);
      assert.equal(await page.isHidden('#save-video'), true);
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });
});
