// Loads the program: its WebAssembly module first, then the script that
// starts it. Whatever stops either (the page opened as a file, a file
// missing, a file refused for its type, no network) is one line that says
// what failed, instead of a page that stays on "Loading…".
'use strict';

// A text as one line, as the program's messages quote a value
// (host/files/printable.h): a control character as an escape (\n, \t, \r,
// \x1b), the C1 controls and a lone surrogate as their bytes, so that a line
// that quotes what the browser said stays one line of text.
function printable(text) {
  let out = '';
  for (const character of String(text)) {
    const code = character.codePointAt(0);
    if (code === 0x0a) out += '\\n';
    else if (code === 0x09) out += '\\t';
    else if (code === 0x0d) out += '\\r';
    else if (code < 0x20 || code === 0x7f) out += '\\x' + code.toString(16).padStart(2, '0');
    else if (code >= 0x80 && code <= 0x9f) out += '\\xc2\\x' + code.toString(16);
    else if (code >= 0xd800 && code <= 0xdfff) {
      out += [0xe0 | code >> 12, 0x80 | (code >> 6 & 0x3f), 0x80 | (code & 0x3f)]
                 .map(byte => '\\x' + byte.toString(16)).join('');
    } else out += character;
  }
  return out;
}

// The name of a file of the page, as the address shows it.
function fileName(url) {
  return new URL(url, location.href).pathname.split('/').pop();
}

async function fetchFile(url) {
  let response;
  try {
    response = await fetch(url);
  } catch (error) {
    throw new Error(`could not fetch ${fileName(url)} (${error.message})`);
  }
  if (!response.ok) {
    throw new Error(`could not load ${fileName(url)}: ${response.status} ${response.statusText}`.trim());
  }
  return response;
}

// Why the browser did not run a script: missing, or sent as something else.
async function scriptFailure(url) {
  const response = await fetchFile(url);
  const type = response.headers.get('content-type') ?? 'no type';
  if (!/javascript/i.test(type)) return `the browser refused ${fileName(url)}: it came as ${type}, not as JavaScript`;
  return `the browser could not run ${fileName(url)}`;
}

function loadScript(url) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = url;
    script.onload = resolve;
    script.onerror = () => scriptFailure(url).then(line => reject(new Error(line)), reject);
    document.body.append(script);
  });
}

// The module is fetched by the page, so that its failures are the page's to
// tell, and handed to emscripten's script as its binary.
async function loadProgram(module) {
  if (location.protocol === 'file:') {
    throw new Error('the page plays only from a web server, not opened as a file: ' +
                    'serve its folder (make serve) and open the address');
  }
  const response = await fetchFile('loader.wasm');
  const bytes = await response.arrayBuffer();
  if (!WebAssembly.validate(bytes)) {
    const type = response.headers.get('content-type') ?? 'no type';
    throw new Error(`${fileName(response.url)} is no WebAssembly module (it came as ${type})`);
  }
  module.wasmBinary = bytes;
  await loadScript('loader.js');
}
