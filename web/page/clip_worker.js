// The page's clips are made here, away from the page's own thread: a second
// instance of the program, which never plays, records the run of a shared
// address's parameters with the command's own GIF recorder
// (web/clips.cpp). The page posts {script, wasmBinary, parameters}: the
// program's script, its module's bytes and the address's [name, value]
// pairs; the worker posts {image} as the recording goes on, then {bytes}
// (the GIF file) or {error} (one line).
'use strict';

let program = null;  // the instance, once loaded

function load(script, wasmBinary) {
  return new Promise((resolve, reject) => {
    self.Module = {
      noInitialRun: true,
      wasmBinary,
      onRuntimeInitialized: () => resolve(self.Module),
      onAbort: what => reject(new Error(String(what))),
      print: () => {},
      printErr: line => console.warn(line),
    };
    importScripts(script);
  });
}

self.onmessage = async ({data}) => {
  try {
    program ??= load(data.script, data.wasmBinary);
    const module = await program;
    let bytes = null;
    module.onClipImage = image => postMessage({image});
    module.onClipBytes = clip => { bytes = clip; };
    for (const [name, value] of data.parameters) {
      module.ccall('loader_clip_parameter', null, ['string', 'string'], [name, value]);
    }
    const line = module.ccall('loader_make_gif', 'string', [], []);
    if (line !== '') {
      postMessage({error: line});
    } else {
      postMessage({bytes}, [bytes.buffer]);
    }
  } catch (error) {
    postMessage({error: 'loader: the clip could not be made: ' + error.message});
  }
};
