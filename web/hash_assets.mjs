// Writes the page's folder with a content hash in every file's name but the
// few that must keep theirs (the page itself, its manifest, the service
// worker), so that a browser or a cache never mixes one deployment's script
// with another's module:
//   node hash_assets.mjs OUT_DIR --keep NAME... --service-worker NAME -- FILE...
// The files are taken in the order given; in each text file the names of the
// files before it become their hashed names, so a file that refers to
// another comes after it. The service worker's `Version` and `Files` lines
// are filled in with the deployment's hash and the folder's files.
//
// Beside each file but the pictures (PNG, compressed already) go its brotli
// and gzip forms, NAME.br and NAME.gz, for a server that sends a file
// precompressed (web/serve.mjs does, as nginx's gzip_static and brotli_static
// do); the service worker keeps only the plain files, as the browser hands
// it the decoded ones.
import {createHash} from 'node:crypto';
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {basename, extname, join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const TextTypes = new Set(['.html', '.js', '.css', '.webmanifest', '.json']);

function usage(line) {
  console.error(`hash_assets: ${line}`);
  console.error('usage: node hash_assets.mjs OUT_DIR --keep NAME... --service-worker NAME -- FILE...');
  process.exit(2);
}

function parse(args) {
  const options = {out: args[0], keep: new Set(), serviceWorker: null, files: []};
  let i = 1;
  for (; i < args.length && args[i] !== '--'; ++i) {
    if (args[i] === '--keep' && i + 1 < args.length) options.keep.add(args[++i]);
    else if (args[i] === '--service-worker' && i + 1 < args.length) options.serviceWorker = args[++i];
    else usage(`unknown argument '${args[i]}'`);
  }
  options.files = args.slice(i + 1);
  if (!options.out || options.files.length === 0) usage('no output folder or no files');
  if (options.serviceWorker !== null) options.keep.add(options.serviceWorker);
  return options;
}

const Compressed = new Set(['.png']);

// The file, and its precompressed forms; gzip's header holds no time, so
// that one source gives the same bytes at every build.
function writeWithCompressed(path, bytes) {
  writeFileSync(path, bytes);
  if (Compressed.has(extname(path))) return;
  const mode = TextTypes.has(extname(path)) ? constants.BROTLI_MODE_TEXT : constants.BROTLI_MODE_GENERIC;
  writeFileSync(path + '.br', brotliCompressSync(bytes, {params: {
    [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY, [constants.BROTLI_PARAM_MODE]: mode,
    [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}}));
  writeFileSync(path + '.gz', gzipSync(bytes, {level: 9}));
}

const hashOf = bytes => createHash('sha256').update(bytes).digest('hex').slice(0, 10);
const escape = text => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// Each earlier file's name, standing alone, becomes its hashed name.
function withHashedNames(text, renamed) {
  for (const [name, hashed] of renamed) {
    text = text.replace(new RegExp(`(?<![\\w.-])${escape(name)}(?![\\w-])`, 'g'), hashed);
  }
  return text;
}

const options = parse(process.argv.slice(2));
const renamed = new Map();  // plain name -> the name written
const written = [];
let serviceWorker = null;
mkdirSync(options.out, {recursive: true});
for (const path of options.files) {
  const name = basename(path);
  let bytes = readFileSync(path);
  if (TextTypes.has(extname(name))) bytes = Buffer.from(withHashedNames(bytes.toString('utf8'), renamed));
  if (name === options.serviceWorker) {
    serviceWorker = bytes.toString('utf8');
    continue;
  }
  const extension = extname(name);
  const stem = name.slice(0, name.length - extension.length);
  const output = options.keep.has(name) ? name : `${stem}.${hashOf(bytes)}${extension}`;
  renamed.set(name, output);
  written.push(output);
  writeWithCompressed(join(options.out, output), bytes);
}

if (options.serviceWorker !== null) {
  if (serviceWorker === null) usage(`the service worker ${options.serviceWorker} is not among the files`);
  // A new deployment is a new version whenever any file's content changed.
  const kept = written.filter(name => options.keep.has(name)).map(name => readFileSync(join(options.out, name)));
  const version = hashOf(Buffer.concat([Buffer.from(written.join('\n')), ...kept]));
  const files = ['./', ...written];
  let text = serviceWorker.replace(/^const Version = .*;$/m, `const Version = '${version}';`);
  text = text.replace(/^const Files = .*;$/m, `const Files = ${JSON.stringify(files)};`);
  if (!text.includes(version) || !text.includes(JSON.stringify(files))) {
    usage(`${options.serviceWorker} has no 'const Version = ...;' or 'const Files = ...;' line`);
  }
  writeWithCompressed(join(options.out, options.serviceWorker), Buffer.from(text));
}
