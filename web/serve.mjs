// Serves a folder of static files on this machine only, for trying the web
// page and for its tests: node web/serve.mjs [folder] [port]. Port 0 takes a
// free one; the address it listens on is the first line it prints.
import {createServer} from 'node:http';
import {createReadStream, statSync} from 'node:fs';
import {extname, join, resolve, sep} from 'node:path';

const root = resolve(process.argv[2] ?? 'web/dist');
const port = Number(process.argv[3] ?? 8000);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};
// A name with its content's hash in it (web/hash_assets.mjs) never changes.
const hashedName = /\.[0-9a-f]{10}\.\w+$/;

function fail(response, code, text) {
  response.writeHead(code, {'content-type': 'text/plain; charset=utf-8'});
  response.end(text + '\n');
}

if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`serve: bad port '${process.argv[3]}'`);
  process.exit(2);
}
try {
  if (!statSync(root).isDirectory()) throw new Error();
} catch {
  console.error(`serve: no folder ${root} (make web builds it)`);
  process.exit(2);
}

const server = createServer((request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') return fail(response, 405, 'method not allowed');
  let url, path;
  try {
    url = new URL(request.url, 'http://localhost');
    path = decodeURIComponent(url.pathname);
  } catch {
    return fail(response, 400, 'bad address');
  }
  // Nothing outside the folder, whatever the address says.
  let file = resolve(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) return fail(response, 403, 'forbidden');
  let info;
  try {
    info = statSync(file);
    if (info.isDirectory()) {
      // A folder's page names its files relative to the folder: its address ends in a slash.
      if (!path.endsWith('/')) {
        response.writeHead(301, {location: url.pathname + '/' + url.search});
        return response.end();
      }
      file = join(file, 'index.html');
      info = statSync(file);
    }
  } catch {
    return fail(response, 404, 'not found');
  }
  if (!info.isFile()) return fail(response, 404, 'not found');
  response.writeHead(200, {
    'content-type': types[extname(file)] ?? 'application/octet-stream',
    'content-length': info.size,
    'cache-control': hashedName.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
  });
  if (request.method === 'HEAD') return response.end();
  createReadStream(file).pipe(response);
});

server.on('error', error => {
  console.error(`serve: ${error.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
