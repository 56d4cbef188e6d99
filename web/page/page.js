// The page's side of the web player: the address's parameters, which are
// the player's options, the keys, the buttons, loading the program, and what
// the program calls in through `loaderPage` (see browser.cpp). The picture is
// display.js's, the pacing frame_clock.js's, the pause, the timeline and
// sharing run_controls.js's.
'use strict';

(() => {
  const address = new URLSearchParams(location.search);
  const debug = address.has('debug');

  const main = document.querySelector('main');
  const screen = document.getElementById('screen');
  const counter = document.getElementById('counter');
  const output = document.getElementById('output');
  const status = document.getElementById('status');
  const againButton = document.getElementById('again');
  const fullscreenButton = document.getElementById('fullscreen');
  const closingText = document.getElementById('closing-text');
  const notice = {
    box: document.getElementById('notice'), title: document.getElementById('notice-title'),
    line: document.getElementById('notice-line'), help: document.getElementById('notice-help'),
    action: document.getElementById('notice-action'),
  };

  const display = new ScreenCanvas(screen, document.getElementById('display'));
  // The view is the page's own: its scaling from the address, and 4:3 or
  // square pixels turned from what the program was asked for by F10.
  const scaling = address.get('scaling') ?? 'sharp';
  const look = address.get('look') ?? 'plain';
  let squareTurned = false;
  let crtLook;  // made at the first use: null when the browser has no WebGL
  const clock = new FrameClock();
  const shareButton = document.getElementById('share');
  const controls = new RunControls({
    timeline: document.getElementById('timeline'), range: document.getElementById('timeline-range'),
    label: document.getElementById('timeline-image'), share: shareButton, status,
  });
  const clips = new Clips({gif: document.getElementById('save-gif'), video: document.getElementById('save-video'), status,
                           address: () => controls.address()});

  // What the page is doing, for a look from outside (the tests, ?debug):
  // with ?debug, crcs holds each image's screen and DAC CRCs as a trace does.
  const fresh = () => ({phase: 'playing', image: 0, paused: false, clock: '', keys: [], lastImage: 0, crcs: {},
                        exitCode: null, text: '', output: ''});
  const state = {...fresh(), phase: 'loading', error: '', look: 'plain'};
  window.loaderState = state;

  // The address's parameters are options, which the program knows
  // (host/cli/page_address.h): it is given them all, name and value in turn,
  // and checks each one with its option's own parser before anything plays.
  function programArguments() {
    return [...address].flat();
  }

  // A text the program gives for the strings it is asked with.
  function programText(entry, ...strings) {
    return window.Module.ccall(entry, 'string', strings.map(() => 'string'), strings);
  }

  // The first bad parameter: {name, line}, or null.
  function addressError() {
    for (const name of new Set(address.keys())) {
      const line = programText('loader_check_parameter', name, address.get(name));
      if (line !== '') return {name, line};
    }
    return null;
  }

  // What the page has to say before the show, over the screen: a title, the
  // program's line (if any), what to do, and a button that does it.
  function showNotice({title, line = '', help, action = null}) {
    notice.title.textContent = title;
    notice.line.textContent = line;
    notice.help.textContent = help;
    notice.action.hidden = action === null;
    notice.box.hidden = false;
    if (action !== null) {
      notice.action.textContent = action.label;
      notice.action.onclick = action.run;
      notice.action.focus();
    }
  }

  function hideNotice() {
    notice.box.hidden = true;
    notice.action.onclick = null;
  }

  // The page's own address without its parameters plays the default show.
  const playDefault = {label: 'Play the default show', run: () => location.assign(location.pathname)};

  // A view key's change, said in the status line for a moment; what stood
  // there before comes back unless something else was said since.
  const ViewSaidFor = 2500;  // milliseconds
  let viewSaid = null;

  function sayView(line) {
    const before = viewSaid !== null ? viewSaid.before : status.textContent;
    clearTimeout(viewSaid?.timer);
    status.textContent = line;
    viewSaid = {before, timer: setTimeout(() => {
      if (status.textContent === line) status.textContent = before;
      viewSaid = null;
    }, ViewSaidFor)};
  }

  // The CRT look on or off; without WebGL the page says so and plays plain.
  function setLook(on) {
    if (on && crtLook === undefined) crtLook = CrtLook.create(document.getElementById('crt'));
    if (on && crtLook === null) {
      sayView('The CRT look needs WebGL, which this browser does not offer: playing plain');
      return false;
    }
    display.setLook(on ? crtLook : null);
    state.look = on ? 'crt' : 'plain';
    return true;
  }

  // F8 the CRT look, F9 the next scaling, F10 4:3 or square pixels: the
  // page's, never the show's.
  function viewKey(code) {
    if (code === 'F8') {
      if (setLook(display.look === null)) sayView(display.look !== null ? 'Look: CRT' : 'Look: plain');
    } else if (code === 'F9') {
      display.setScaling(Scalings[(Scalings.indexOf(display.scaling) + 1) % Scalings.length]);
      sayView('Scaling: ' + display.scaling);
    } else {
      squareTurned = !squareTurned;
      display.show(display.image.data, display.image.width, display.image.height, null, !display.squarePixels);
      sayView(display.squarePixels ? 'Pixels: square' : 'Pixels: 4:3');
    }
  }

  // The page stops on an error, saying over the screen what it was and what
  // can be done: kind 'address' (a bad parameter, whose name is given when
  // the page found it), 'file' (the page opened as a file), 'load' (its
  // files did not come, or did not start) or 'run' (the player stopped).
  // The line is the program's, or the page's own in its form, one line
  // whatever it quotes.
  function fail(line, kind, parameter = '') {
    line = printable(line);
    Object.assign(state, {phase: 'error', error: line});
    status.textContent = '';
    if (kind === 'address') {
      showNotice({title: 'This address cannot be played', line,
                  help: (parameter !== '' ? `Its ${parameter}= parameter is one the player cannot take. ` :
                                            'One of its parameters is one the player cannot take. ') +
                        'Correct the address, or play the show as it comes.',
                  action: playDefault});
    } else if (kind === 'file') {
      showNotice({title: 'The page plays only from a web server', line,
                  help: 'Opened as a file, the browser does not let it load its program. Serve its folder ' +
                        '(make serve in the source folder) and open the address that the server prints.'});
    } else if (kind === 'load') {
      showNotice({title: 'The show could not be loaded', line,
                  help: 'Its files did not come as they should. Try again; if it fails again, the server ' +
                        'holds another deployment or none.',
                  action: {label: 'Try again', run: () => location.reload()}});
    } else {
      showNotice({title: 'The show stopped', line, help: 'Play it again from the start.',
                  action: {label: 'Play again', run: () => location.reload()}});
    }
    showControlsAWhile();
  }

  // Keys, as KeyboardEvent.code and the modifiers, for the program to take.
  const keys = [];
  let keyWaiter = null;

  function queueKey(code, shift, ctrl, alt) {
    keys.push({code, shift, ctrl, alt});
    controls.wake();
    if (keyWaiter !== null) {
      const resolve = keyWaiter;
      keyWaiter = null;
      resolve();
    }
  }

  // Keys that stay the browser's: reload, its full screen, its tools.
  const BrowserKeys = new Set(['F5', 'F11', 'F12']);

  window.addEventListener('keydown', event => {
    if (event.altKey && event.code === 'Enter') {
      event.preventDefault();
      toggleFullscreen();
      return;
    }
    if (['F8', 'F9', 'F10'].includes(event.code) && display.image !== null && state.phase !== 'error') {
      event.preventDefault();
      viewKey(event.code);
      return;
    }
    if (state.phase !== 'playing' || BrowserKeys.has(event.code) || event.metaKey) return;
    if (event.code === 'Pause' && !event.ctrlKey) {
      event.preventDefault();
      controls.togglePause();
      state.paused = controls.paused;
      return;
    }
    // The show takes the keys while the screen has the focus, and only then:
    // elsewhere they are the page's (a button takes Space and Enter, the
    // timeline its arrows); Tab and Shift+Tab always move the focus.
    // Ctrl+Break, like the pause, breaks from anywhere on the page.
    const isBreak = event.ctrlKey && (event.code === 'KeyC' || event.code === 'Pause');
    if (event.target !== screen && !(isBreak && event.code === 'Pause')) return;
    if (event.code === 'Tab') return;
    if (event.ctrlKey && !isBreak) return;  // the browser's shortcuts
    event.preventDefault();
    queueKey(event.code, event.shiftKey, event.ctrlKey, event.altKey);
  });

  // On a touch screen there are no keys: a tap is one.
  screen.addEventListener('pointerdown', event => {
    if (state.phase !== 'playing' || !event.isPrimary) return;
    queueKey('Space', false, false, false);
  });

  // Full screen: the button says what it will do; the controls make way for
  // the picture while the show plays, and come back when the mouse moves or
  // the show has ended.
  const ControlsShownFor = 2500;  // milliseconds after the mouse last moved
  let controlsTimer = null;

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.fullscreenEnabled) {
      main.requestFullscreen().catch(() => {});
    }
  }

  function showControlsAWhile() {
    main.classList.remove('controls-away');
    clearTimeout(controlsTimer);
    controlsTimer = null;
    if (!document.fullscreenElement || state.phase === 'ended' || state.phase === 'error') return;
    controlsTimer = setTimeout(() => main.classList.add('controls-away'), ControlsShownFor);
  }

  document.addEventListener('fullscreenchange', () => {
    const full = document.fullscreenElement !== null;
    fullscreenButton.textContent = full ? 'Leave full screen' : 'Full screen';
    fullscreenButton.title = full ? 'Leave full screen (Alt+Enter or Esc)' : 'Full screen (Alt+Enter)';
    main.classList.toggle('controls-away', full && state.phase === 'playing');
    clearTimeout(controlsTimer);
  });
  main.addEventListener('pointermove', event => {
    if (event.pointerType === 'mouse' && document.fullscreenElement) showControlsAWhile();
  });
  fullscreenButton.addEventListener('click', toggleFullscreen);
  if (!document.fullscreenEnabled) fullscreenButton.hidden = true;

  let playAgain = false;
  againButton.addEventListener('click', () => {
    playAgain = true;
    againButton.hidden = true;
    keys.length = 0;
    Object.assign(state, fresh());
    controls.reset();
    closingText.textContent = '';
    output.textContent = '';
    status.textContent = '';
    screen.focus();
    showControlsAWhile();
    // The final screen's wait ends now rather than at its next blink.
    clock.release();
  });

  window.loaderPage = {
    showPicture: (rgba, width, height, changed, square) =>
      display.show(rgba, width, height, changed, square !== squareTurned),
    usePacing(vga) {
      clock.vga = vga;
      state.phase = 'playing';
      status.textContent = vga ? '' : 'Host pacing: one image each display refresh';
    },
    imageDue: image => clock.due(image),
    waitForImage: image => clock.waitFor(image),
    restartClock: image => clock.restartAt(image),
    paused: () => controls.paused,
    takeSeek: () => controls.takeSeek(),
    waitForControl: () => controls.waitForControl(),
    debugging: debug,
    waitForKey() {
      if (keys.length > 0) return Promise.resolve();
      return new Promise(resolve => { keyWaiter = resolve; });
    },
    nextKey() {
      return keys.length > 0 ? keys.shift() : null;
    },
    reportImage(image) {
      state.image = image;
      controls.showImage(image);
      if (debug) counter.textContent = 'image ' + image;
    },
    reportImageCrcs(image, crcs) {
      state.crcs[image] = crcs;
    },
    reportRun(runClock, runKeys) {
      Object.assign(state, {clock: runClock, keys: runKeys});
      controls.setRun(runClock, runKeys);
      shareButton.hidden = false;
      clips.offer();
    },
    reportLastImage(image) {
      state.lastImage = image;
      controls.setLastImage(image);
    },
    // What the player says (a pending break), in the status line.
    say(line) {
      status.textContent = line;
    },
    reportHolding(image) {
      state.phase = 'holding';
      controls.holding = true;
      status.textContent = 'Holding image ' + image;
    },
    // The closing screen's text, and what the program wrote as a terminal
    // would show it (a run-time error).
    reportEnd(exitCode, text, written) {
      Object.assign(state, {phase: 'ended', exitCode, text, output: written});
      closingText.textContent = text;
      output.textContent = written.trim();
      status.textContent = exitCode === 0 ? '' : 'The program ended with exit code ' + exitCode;
      againButton.hidden = false;
      showControlsAWhile();
    },
    // Before the show has begun, the program refuses its address.
    reportError: line => fail(line, state.phase === 'loading' || state.phase === 'waiting' ? 'address' : 'run'),
    takePlayAgain() {
      const asked = playAgain;
      playAgain = false;
      return asked;
    },
  };

  counter.hidden = !debug;
  // Keys reach the show from the start; the ring waits for the keyboard.
  screen.focus({focusVisible: false});

  // Asked for reduced motion, the show waits for a press: it is fast and
  // full of moving, flashing pixels.
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

  function waitForPress(play) {
    state.phase = 'waiting';
    status.textContent = '';
    showNotice({title: 'The show waits for you',
                help: 'Your device asks for reduced motion, and this show is fast, with scrolling, flashing ' +
                      'and fading pixels all over the screen: it starts when you ask for it.',
                action: {label: 'Play the show', run: () => {
                  hideNotice();
                  screen.focus({focusVisible: false});
                  play();
                }}});
  }

  // Once the program is loaded: a bad parameter is said on the page and
  // nothing plays; else the page takes its view and the program starts (at
  // a press, when reduced motion is asked for).
  function start() {
    const error = addressError();
    if (error !== null) {
      fail(error.line, 'address', error.name);
      return;
    }
    Scalings.push(...programText('loader_parameter_words', 'scaling').split(' '));
    SharedAddress.setKeyNames(programText('loader_key_names'));
    FrameClock.ImagePeriod = window.Module._loader_image_nanoseconds() / 1e6;
    Fit.viewport = (width, height, source, squarePixels, scaling) => {
      const [shownWidth, shownHeight, across, down] = [0, 1, 2, 3].map(part => window.Module._loader_fit_viewport(
          width, height, source.width, source.height, squarePixels ? 1 : 0, scaling, part));
      return {shownWidth, shownHeight, across, down};
    };
    display.setScaling(scaling);
    if (look === 'crt') setLook(true);
    const play = () => window.Module.callMain(programArguments());
    if (reducedMotion.matches) {
      waitForPress(play);
    } else {
      play();
    }
  }

  window.Module = {
    noInitialRun: true,
    onRuntimeInitialized: start,
    print: line => console.log(line),
    printErr: line => console.warn(line),
    onAbort: what => fail('loader: the player stopped: ' + what, state.phase === 'loading' ? 'load' : 'run'),
  };
  loadProgram(window.Module).catch(error => fail('loader: ' + error.message,
                                                 location.protocol === 'file:' ? 'file' : 'load'));

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    // Plays offline from then on; a page without it still plays.
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
})();
