// Serves a folder of static files on this machine only, for trying the web
// page and for its tests: node web/serve.mjs [folder] [port]. Port 0 takes a
// free one; the address it listens on is the first line it prints.
//
// A file is sent brotli- or gzip-compressed when the folder holds it so
// (NAME.br, NAME.gz beside NAME, as web/hash_assets.mjs writes them, and not
// older than NAME) and the browser takes that encoding. Only regular files inside the folder are
// sent: a link that leads out of it, a device or a FIFO is not found, and a
// file that cannot be read is refused, never the end of the server.
import {createServer} from 'node:http';
import {closeSync, constants, createReadStream, fstatSync, openSync, readlinkSync, realpathSync, statSync}
  from 'node:fs';
import {extname, join, resolve, sep} from 'node:path';
import {pipeline} from 'node:stream';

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
// The precompressed files, in the order they are preferred.
const encodings = [{name: 'br', suffix: '.br'}, {name: 'gzip', suffix: '.gz'}];

function fail(response, code, text) {
  response.writeHead(code, {'content-type': 'text/plain; charset=utf-8'});
  response.end(text + '\n');
}

if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`serve: bad port '${process.argv[3]}'`);
  process.exit(2);
}
let realRoot;
try {
  if (!statSync(root).isDirectory()) throw new Error();
  realRoot = realpathSync(root);
} catch {
  console.error(`serve: no folder ${root} (make web builds it)`);
  process.exit(2);
}

const inside = path => path === realRoot || path.startsWith(realRoot + sep);

// The encodings the browser takes (Accept-Encoding), those with q=0 left out.
function accepted(header) {
  const taken = new Set();
  for (const item of (header ?? '').split(',')) {
    const [name, ...parameters] = item.trim().toLowerCase().split(';').map(part => part.trim());
    const q = parameters.find(parameter => parameter.startsWith('q='));
    if (name !== '' && (q === undefined || Number(q.slice(2)) > 0)) taken.add(name);
  }
  return taken;
}

// Opens a regular file of the folder: {fd, size}, or null when there is no
// such file there (missing, a folder, a device, a FIFO, a link out of the
// folder). It throws when the file is there but cannot be read. The file is
// held to the folder where it was opened, so that a link swapped in between
// a check and the opening leads nowhere.
function openInside(path) {
  let real;
  try {
    real = realpathSync(path);
  } catch (error) {
    if (error.code === 'EACCES') throw error;
    return null;
  }
  if (!inside(real)) return null;
  let fd;
  try {
    // Without waiting on a FIFO that has no writer.
    fd = openSync(real, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW);
  } catch (error) {
    if (error.code === 'EACCES' || error.code === 'EPERM') throw error;
    return null;  // gone, or made a link, since it was looked at
  }
  try {
    let opened = real;
    try {
      opened = readlinkSync(`/proc/self/fd/${fd}`);
    } catch {
      // Without /proc the check before the opening stands.
    }
    const info = fstatSync(fd);
    if (!inside(opened) || !info.isFile()) {
      closeSync(fd);
      return null;
    }
    return {fd, size: info.size, changed: info.mtimeMs};
  } catch (error) {
    closeSync(fd);
    throw error;
  }
}

function send(request, response, path, file) {
  const plain = openInside(file);
  if (plain === null) return fail(response, 404, 'not found');
  // A compressed form older than its file is not that file any more.
  const taken = accepted(request.headers['accept-encoding']);
  let chosen = plain;
  for (const encoding of encodings) {
    if (!taken.has(encoding.name)) continue;
    let form = null;
    try {
      form = openInside(file + encoding.suffix);
    } catch {
      // Unreadable: the plain file, then.
    }
    if (form !== null && form.changed >= plain.changed) {
      closeSync(plain.fd);
      chosen = {...form, encoding: encoding.name};
      break;
    }
    if (form !== null) closeSync(form.fd);
  }
  const headers = {
    'content-type': types[extname(file)] ?? 'application/octet-stream',
    'content-length': chosen.size,
    'cache-control': hashedName.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
    'vary': 'accept-encoding',
  };
  if (chosen.encoding) headers['content-encoding'] = chosen.encoding;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') {
    closeSync(chosen.fd);
    return response.end();
  }
  // A read that fails part-way, or a browser that goes away, ends this
  // answer and closes the file, not the server.
  pipeline(createReadStream(null, {fd: chosen.fd}), response, error => {
    if (error && error.code !== 'ERR_STREAM_PREMATURE_CLOSE') console.error(`serve: ${path}: ${error.message}`);
  });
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
  if ((file !== root && !file.startsWith(root + sep)) || path.includes('\0')) {
    return fail(response, 403, 'forbidden');
  }
  try {
    let folder = false;
    try {
      folder = statSync(file).isDirectory();
    } catch {
      // Not there, or not to be looked at: the opening says which.
    }
    if (folder) {
      // A folder's page names its files relative to the folder: its address ends in a slash.
      if (!path.endsWith('/')) {
        response.writeHead(301, {location: url.pathname + '/' + url.search});
        return response.end();
      }
      file = join(file, 'index.html');
    }
    send(request, response, path, file);
  } catch (error) {
    if (error.code === 'EACCES' || error.code === 'EPERM') return fail(response, 403, 'forbidden');
    console.error(`serve: ${path}: ${error.message}`);
    return fail(response, 500, 'cannot read the file');
  }
});

server.on('error', error => {
  console.error(`serve: ${error.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
