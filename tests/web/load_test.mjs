// The page as a thing to keep: loading it and what it says when that fails,
// the folder's hashed names and precompressed files, installing it, playing
// offline, a new deployment, and the server's addresses, encodings and
// refusals.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {request as httpRequest} from 'node:http';
import {chmodSync, cpSync, mkdirSync, readFileSync, readdirSync, symlinkSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {pathToFileURL} from 'node:url';
import {
  Clock, canvasDifferences, dist, expectStoppedSaying, hostShot, launchWithProfile, openPage, pageFixture, serve,
  waitForState, waitUntil,
} from './browser_fixture.mjs';

const fixture = pageFixture();

const hashed = /^(.+)\.([0-9a-f]{10})(\.\w+)$/;
const serviceWorkerFiles = text => JSON.parse(text.match(/^const Files = (.*);$/m)[1]);
const compressedForm = /\.(br|gz)$/;
// The folder's own files, without their precompressed forms.
const plainFiles = () => readdirSync(dist).filter(name => !compressedForm.test(name)).sort();

describe('the page\'s folder', () => {
  test('every file but the page, its manifest, its worker and the licences is named by its content\'s hash', () => {
    const names = plainFiles();
    assert.deepEqual(names.filter(name => !hashed.test(name)),
                     ['LICENSE', 'LICENSE.font', 'index.html', 'manifest.webmanifest', 'sw.js']);
    for (const name of names.filter(name => hashed.test(name))) {
      const hash = createHash('sha256').update(readFileSync(join(dist, name))).digest('hex');
      assert.ok(hash.startsWith(name.match(hashed)[2]), `${name} is named by its content`);
    }
  });

  test('whatever the page, its scripts, its manifest and its worker name is in the folder', () => {
    const present = new Set(plainFiles());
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

  test('beside each file but the pictures lie its brotli and gzip forms, which decode to it', () => {
    const present = new Set(readdirSync(dist));
    for (const name of plainFiles()) {
      const forms = ['br', 'gz'].filter(form => present.has(`${name}.${form}`));
      if (name.endsWith('.png')) {
        assert.deepEqual(forms, [], `${name} is compressed already`);
        continue;
      }
      assert.deepEqual(forms, ['br', 'gz'], name);
      const bytes = readFileSync(join(dist, name));
      assert.deepEqual(brotliDecompressSync(readFileSync(join(dist, `${name}.br`))), bytes, `${name}.br`);
      assert.deepEqual(gunzipSync(readFileSync(join(dist, `${name}.gz`))), bytes, `${name}.gz`);
      // The program and its scripts are what a visitor waits for: each form is a gain.
      if (/\.(wasm|js)$/.test(name) && bytes.length > 4096) {
        for (const form of forms) {
          const size = readFileSync(join(dist, `${name}.${form}`)).length;
          assert.ok(size < bytes.length / 2, `${name}.${form}: ${size} of ${bytes.length} bytes`);
        }
      }
    }
    assert.equal([...present].filter(name => compressedForm.test(name) && !present.has(name.slice(0, -3))).length, 0,
                 'no compressed form without its file');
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

describe('keeping the page', {concurrency: true, timeout: 600000}, () => {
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

describe('the server', {timeout: 600000}, () => {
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

  // What a browser takes decides what is sent: the precompressed form it
  // prefers, or the plain file.
  const encodings = [
    {accept: 'gzip, deflate, br, zstd', sent: 'br'},
    {accept: 'gzip', sent: 'gzip'},
    {accept: 'br;q=0, gzip;q=0.5', sent: 'gzip'},
    {accept: 'BR', sent: 'br'},
    {accept: 'identity', sent: null},
    {accept: 'gzip;q=0', sent: null},
    {accept: '', sent: null},
  ];
  test('sends a file brotli- or gzip-compressed as the browser takes it, and the page plays so', async () => {
    const name = readdirSync(dist).find(file => /^loader\.[0-9a-f]{10}\.wasm$/.test(file));
    const plain = readFileSync(join(dist, name));
    for (const method of ['GET', 'HEAD']) {
      for (const {accept, sent} of encodings) {
        const answer = await rawGet(fixture.server.address + name, {'accept-encoding': accept}, method);
        const what = `${method} with Accept-Encoding: ${accept}`;
        assert.equal(answer.status, 200, what);
        assert.equal(answer.headers['content-encoding'], sent ?? undefined, what);
        assert.equal(answer.headers['content-type'], 'application/wasm', what);
        assert.equal(answer.headers['vary'], 'accept-encoding', what);
        const form = sent === null ? name : `${name}.${sent === 'gzip' ? 'gz' : 'br'}`;
        assert.equal(Number(answer.headers['content-length']), readFileSync(join(dist, form)).length, what);
        if (method === 'GET') {
          const body = sent === 'br' ? brotliDecompressSync(answer.body) : sent === 'gzip' ? gunzipSync(answer.body) :
                                       answer.body;
          assert.deepEqual(body, plain, what);
        }
      }
    }
    // The browser's own request takes the brotli forms, and they play.
    const {page, close} = await openPage(fixture.browser, null, {serviceWorkers: 'block'});
    try {
      const encoded = [];
      page.on('response', response => encoded.push(response.headers()['content-encoding'] ?? 'none'));
      await page.goto(fixture.server.address + `?clock=${Clock}&hold=20`);
      await waitForState(page, () => window.loaderState.phase === 'holding');
      assert.ok(encoded.length > 5 && encoded.filter(e => e === 'br').length >= 5, encoded.join(' '));
    } finally {
      await close();
    }
  });

  // Files planted in the served folder by another user, and one the
  // server's user cannot read: none is sent from outside the folder, none
  // holds the server up, and it answers on.
  test('sends nothing from outside its folder and no device or FIFO, and lives through a file it cannot read',
       async () => {
    const root = join(fixture.scratch.path, 'planted');
    const outside = join(fixture.scratch.path, 'outside');
    mkdirSync(join(root, 'inner'), {recursive: true});
    mkdirSync(outside, {recursive: true});
    writeFileSync(join(outside, 'secret.txt'), 'secret\n');
    writeFileSync(join(root, 'index.html'), '<p>the page</p>\n');
    writeFileSync(join(root, 'inner', 'file.txt'), 'inner\n');
    writeFileSync(join(root, 'unreadable.txt'), 'nobody reads this\n');
    writeFileSync(join(root, 'page.js'), 'plain');
    writeFileSync(join(root, 'page.js.br'), 'nobody reads this either');
    chmodSync(join(root, 'unreadable.txt'), 0o000);
    chmodSync(join(root, 'page.js.br'), 0o000);
    symlinkSync(join(outside, 'secret.txt'), join(root, 'secret.txt'));
    symlinkSync(outside, join(root, 'elsewhere'));
    symlinkSync('/dev/zero', join(root, 'zero'));
    symlinkSync('inner/file.txt', join(root, 'linked.txt'));
    execFileSync('mkfifo', [join(root, 'fifo')]);
    // As a user who is not the files' owner, as root would read them all.
    for (const folder of [fixture.scratch.path, root, join(root, 'inner'), outside]) chmodSync(folder, 0o755);
    const asOther = process.getuid() === 0 ? ['setpriv', '--reuid=nobody', '--regid=nogroup', '--clear-groups'] : [];
    const planted = await serve(root, asOther);
    try {
      const cases = [
        {path: 'secret.txt', status: 404},
        {path: 'elsewhere/secret.txt', status: 404},
        {path: 'zero', status: 404},
        {path: 'fifo', status: 404},
        {path: 'unreadable.txt', status: 403},
        {path: 'page.js', status: 200, body: 'plain'},  // its brotli form unreadable: the plain file
        {path: 'linked.txt', status: 200, body: 'inner\n'},
        {path: '', status: 200, body: '<p>the page</p>\n'},
      ];
      for (const {path, status, body} of cases) {
        const answer = await rawGet(planted.address + path, {'accept-encoding': 'br, gzip'});
        assert.equal(answer.status, status, path);
        if (body !== undefined) assert.equal(answer.body.toString(), body, path);
        assert.equal(answer.body.includes('secret'), false, path);
      }
      assert.equal(planted.running(), true, 'the server is still there');
    } finally {
      planted.stop();
    }
  });
});

// A request as a client without a browser makes it, its body as it came.
function rawGet(url, headers, method = 'GET') {
  return new Promise((resolve, reject) => {
    const request = httpRequest(url, {method, headers}, response => {
      const chunks = [];
      response.on('data', chunk => chunks.push(chunk));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
                                        body: Buffer.concat(chunks)}));
    });
    request.setTimeout(20000, () => request.destroy(new Error(`no answer for ${url}`)));
    request.on('error', reject);
    request.end();
  });
}
