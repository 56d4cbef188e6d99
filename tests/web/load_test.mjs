// The page as a thing to keep: loading it and what it says when that fails,
// the folder's hashed names, installing it, playing offline, a new
// deployment, and the server's addresses.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {cpSync, readFileSync, readdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import {
  Clock, canvasDifferences, dist, expectStoppedSaying, hostShot, launchWithProfile, openPage, pageFixture, serve,
  waitForState, waitUntil,
} from './browser_fixture.mjs';

const fixture = pageFixture();

const hashed = /^(.+)\.([0-9a-f]{10})(\.\w+)$/;
const serviceWorkerFiles = text => JSON.parse(text.match(/^const Files = (.*);$/m)[1]);

describe('the page\'s folder', () => {
  test('every file but the page, its manifest, its worker and the licences is named by its content\'s hash', () => {
    const names = readdirSync(dist).sort();
    assert.deepEqual(names.filter(name => !hashed.test(name)),
                     ['LICENSE', 'LICENSE.font', 'index.html', 'manifest.webmanifest', 'sw.js']);
    for (const name of names.filter(name => hashed.test(name))) {
      const hash = createHash('sha256').update(readFileSync(join(dist, name))).digest('hex');
      assert.ok(hash.startsWith(name.match(hashed)[2]), `${name} is named by its content`);
    }
  });

  test('whatever the page, its scripts, its manifest and its worker name is in the folder', () => {
    const present = new Set(readdirSync(dist));
    const named = [];
    for (const name of [...present].filter(name => /\.(html|js|css|webmanifest)$/.test(name))) {
      const text = readFileSync(join(dist, name), 'utf8');
      for (const [, file] of text.matchAll(/["'(]([\w-]+(?:\.[0-9a-f]{10})?\.(?:js|wasm|css|png|webmanifest))["')]/g)) {
        named.push(file);
      }
    }
    assert.ok(named.length > 10, named.join(' '));
    for (const file of named) assert.ok(present.has(file), `${file} is in the folder`);
    // The worker keeps every file for offline play, the page itself as the folder too.
    const kept = serviceWorkerFiles(readFileSync(join(dist, 'sw.js'), 'utf8'));
    assert.deepEqual(kept.filter(file => file !== './').sort(), [...present].filter(name => name !== 'sw.js').sort());
    assert.ok(kept.includes('./'));
  });
});

describe('loading the page', {concurrency: true}, () => {
  const refused = (type, body) => route => route.fulfill(
      {status: 200, headers: {'content-type': type, 'x-content-type-options': 'nosniff'}, body});
  const failures = [
    {name: 'the page is opened as a file', url: () => pathToFileURL(join(dist, 'index.html')).href,
     says: /a web server.*make serve/},
    {name: 'its module is missing', files: '**/loader.*.wasm', answer: route => route.fulfill({status: 404}),
     says: /could not load loader\.[0-9a-f]{10}\.wasm: 404/},
    {name: 'its script is missing', files: '**/loader.*.js', answer: route => route.fulfill({status: 404}),
     says: /could not load loader\.[0-9a-f]{10}\.js: 404/},
    {name: 'its script is refused for its type', files: '**/loader.*.js', answer: refused('text/plain', 'var x;'),
     says: /refused loader\.[0-9a-f]{10}\.js: it came as text\/plain, not as JavaScript/},
    {name: 'a page stands in its module\'s place', files: '**/loader.*.wasm', answer: refused('text/html', '<html>'),
     says: /loader\.[0-9a-f]{10}\.wasm is no WebAssembly module \(it came as text\/html\)/},
    {name: 'the network is gone before its module came', files: '**/loader.*.wasm',
     answer: route => route.abort('internetdisconnected'), says: /could not fetch loader\.[0-9a-f]{10}\.wasm/},
  ];
  for (const {name, url, files, answer, says} of failures) {
    test(`when ${name}, the page says what failed, in one line`, async () => {
      const {page, close} = await openPage(fixture.browser, null, {serviceWorkers: 'block'});
      try {
        if (files) await page.route(files, answer);
        await page.goto(url ? url() : fixture.server.address + `?clock=${Clock}`);
        await expectStoppedSaying(page, says);
      } finally {
        await close();
      }
    });
  }
});

describe('keeping the page', {concurrency: true, timeout: 120000}, () => {
  test('installs: its manifest, its icons of the sizes they say, a worker', async () => {
    const context = await launchWithProfile(join(fixture.scratch.path, 'profile'));
    try {
      const page = await context.newPage();
      await page.goto(fixture.server.address + '?hold=5');
      await page.evaluate(() => navigator.serviceWorker.ready);
      const cdp = await context.newCDPSession(page);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      // Each icon decodes to the size that the manifest or the page gives it.
      const icons = JSON.parse(manifest.data).icons;
      icons.push(...await page.$$eval('link[rel~="icon"], link[rel="apple-touch-icon"]',
                                      links => links.map(link => ({src: link.getAttribute('href'),
                                                                   sizes: link.getAttribute('sizes')}))));
      assert.ok(icons.length >= 6);
      for (const icon of icons) {
        const size = await page.evaluate(async src => {
          const bitmap = await createImageBitmap(await (await fetch(src)).blob());
          return `${bitmap.width}x${bitmap.height}`;
        }, icon.src);
        assert.equal(size, icon.sizes, icon.src);
      }
    } finally {
      await context.close();
    }
  });

  test('plays offline once seen, the same images', async () => {
    const {page, context, problems, close} = await fixture.open(`?clock=${Clock}&hold=101`);
    try {
      await page.evaluate(() => navigator.serviceWorker.ready);
      await context.setOffline(true);
      await page.reload();
      await waitForState(page, () => window.loaderState.phase === 'holding');
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
      const result = await canvasDifferences(page, hostShot(fixture.scratch.path, 101));
      assert.deepEqual(result, {scaleX: 5, scaleY: 6, differences: 0});
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });

  test('a new deployment takes over and drops the cache of the one before', async () => {
    // The folder deployed under a path of a site of its own.
    const site = join(fixture.scratch.path, 'site');
    cpSync(dist, join(site, 'loader'), {recursive: true});
    const siteServer = await serve(site);
    const {page, close} = await openPage(fixture.browser, siteServer.address + 'loader/?hold=5');
    try {
      await page.evaluate(() => navigator.serviceWorker.ready);
      const [first] = await page.evaluate(() => caches.keys());
      assert.match(first, /\/loader\/ [0-9a-f]{10}$/);
      const worker = join(site, 'loader', 'sw.js');
      const next = readFileSync(worker, 'utf8').replace(/^const Version = .*;$/m, 'const Version = \'next\';');
      writeFileSync(worker, next);
      await page.reload();
      await waitUntil(async () => {
        const names = await page.evaluate(() => caches.keys());
        return names.length === 1 && names[0].endsWith(' next');
      });
      await waitForState(page, () => window.loaderState.phase === 'holding');
    } finally {
      await close();
      siteServer.stop();
    }
  });
});

describe('the server', {timeout: 60000}, () => {
  test('sends a folder\'s address without its slash to the folder, keeping the query', async () => {
    const site = join(fixture.scratch.path, 'redirected');
    cpSync(dist, join(site, 'loader'), {recursive: true});
    const siteServer = await serve(site);
    try {
      const response = await fetch(siteServer.address + 'loader?hold=5', {redirect: 'manual'});
      assert.equal(response.status, 301);
      assert.equal(response.headers.get('location'), '/loader/?hold=5');
      const {page, close} = await openPage(fixture.browser, siteServer.address + 'loader?hold=5',
                                           {serviceWorkers: 'block'});
      try {
        await waitForState(page, () => window.loaderState.phase === 'holding');
        assert.equal(new URL(page.url()).pathname, '/loader/');
      } finally {
        await close();
      }
      assert.equal((await fetch(siteServer.address + 'nothing')).status, 404);
    } finally {
      siteServer.stop();
    }
  });
});
