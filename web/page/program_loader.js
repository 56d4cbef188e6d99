// Loads the program: its WebAssembly module first, then the script that
// starts it. Whatever stops either (the page opened as a file, a file
// missing, a file refused for its type, no network) is one line that says
// what failed, instead of a page that stays on "Loading…".
'use strict';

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
