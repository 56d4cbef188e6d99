// Loading the page and what it says when that fails, and the server's
// addresses.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {cpSync} from 'node:fs';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import {Clock, dist, launchBrowser, openPage, scratchFolder, serve, waitForState} from './browser_fixture.mjs';

let server, browser, scratch;

before(async () => {
  scratch = scratchFolder();
  server = await serve(dist);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.stop();
  scratch?.remove();
});

describe('loading the page', {concurrency: true}, () => {
  const refused = (type, body) => route => route.fulfill(
      {status: 200, headers: {'content-type': type, 'x-content-type-options': 'nosniff'}, body});
  const failures = [
    {name: 'the page is opened as a file', url: () => pathToFileURL(join(dist, 'index.html')).href, says: /a web server.*make serve/},
    {name: 'its module is missing', files: '**/loader.wasm', answer: route => route.fulfill({status: 404}),
     says: /could not load loader\.wasm: 404/},
    {name: 'its script is missing', files: '**/loader.js', answer: route => route.fulfill({status: 404}),
     says: /could not load loader\.js: 404/},
    {name: 'its script is refused for its type', files: '**/loader.js', answer: refused('text/plain', 'var x;'),
     says: /refused loader\.js: it came as text\/plain, not as JavaScript/},
    {name: 'a page stands in its module\'s place', files: '**/loader.wasm', answer: refused('text/html', '<html>'),
     says: /loader\.wasm is no WebAssembly module \(it came as text\/html\)/},
    {name: 'the network is gone before its module came', files: '**/loader.wasm',
     answer: route => route.abort('internetdisconnected'), says: /could not fetch loader\.wasm/},
  ];
  for (const {name, url, files, answer, says} of failures) {
    test(`when ${name}, the page says what failed, in one line`, async () => {
      const {page, close} = await openPage(browser, null, {serviceWorkers: 'block'});
      try {
        if (files) await page.route(files, answer);
        await page.goto(url ? url() : server.address + `?clock=${Clock}`);
        await waitForState(page, () => window.loaderState.phase === 'error', null, 20000);
        const line = await page.textContent('#status');
        assert.match(line, /^loader: /);
        assert.match(line, says);
        assert.equal(line.includes('\n'), false);
        assert.equal(await page.evaluate(() => window.loaderState.image), 0);
      } finally {
        await close();
      }
    });
  }
});

describe('the server', {timeout: 60000}, () => {
  test('sends a folder\'s address without its slash to the folder, keeping the query', async () => {
    const site = join(scratch.path, 'redirected');
    cpSync(dist, join(site, 'loader'), {recursive: true});
    const siteServer = await serve(site);
    try {
      const response = await fetch(siteServer.address + 'loader?hold=5', {redirect: 'manual'});
      assert.equal(response.status, 301);
      assert.equal(response.headers.get('location'), '/loader/?hold=5');
      const {page, close} = await openPage(browser, siteServer.address + 'loader?hold=5', {serviceWorkers: 'block'});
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
