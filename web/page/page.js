// The page's side of the web player: the canvas, the clock of animation
// frames that paces the images, the keys, and the address's parameters,
// which are the player's options. The program calls in through
// `loaderPage`; see browser.cpp.
'use strict';

(() => {
  const ImagePeriod = 1000 / 70.086;  // milliseconds: the VGA's refresh
  const MaxCatchUpImages = 2;

  // Parameters of the address and the options they stand for.
  const ValueParameters = ['clock', 'keys', 'hold', 'memory', 'pacing'];
  const FlagParameters = ['square-pixels'];

  const address = new URLSearchParams(location.search);
  const debug = address.has('debug');

  const screen = document.getElementById('screen');
  const display = document.getElementById('display');
  const displayContext = display.getContext('2d', {alpha: false});
  const counter = document.getElementById('counter');
  const status = document.getElementById('status');
  const againButton = document.getElementById('again');
  const fullscreenButton = document.getElementById('fullscreen');
  const closingText = document.getElementById('closing-text');

  // What the page is doing, for a look from outside (the tests, ?debug).
  const state = {phase: 'loading', image: 0, keys: [], exitCode: null, text: '', error: ''};
  window.loaderState = state;

  function programArguments() {
    const list = [];
    for (const name of ValueParameters) {
      if (address.has(name)) list.push('--' + name, address.get(name));
    }
    for (const name of FlagParameters) {
      if (address.has(name)) list.push('--' + name);
    }
    return list;
  }

  // The picture: the program's image at its own size, then on the shown
  // canvas scaled by whole multiples without smoothing.
  const source = document.createElement('canvas');
  const sourceContext = source.getContext('2d', {alpha: false});
  let sourceImage = null;
  let squarePixels = false;

  function fit() {
    if (sourceImage === null) return;
    const ratio = window.devicePixelRatio || 1;
    const box = screen.getBoundingClientRect();
    const width = Math.max(1, Math.floor(box.width * ratio));
    const height = Math.max(1, Math.floor(box.height * ratio));
    // 4:3 as on the monitor, or the picture's own grid with square pixels.
    const shapeWidth = squarePixels ? source.width : 4;
    const shapeHeight = squarePixels ? source.height : 3;
    let shownWidth, shownHeight;
    if (width * shapeHeight <= height * shapeWidth) {
      shownWidth = width;
      shownHeight = Math.floor(width * shapeHeight / shapeWidth);
    } else {
      shownHeight = height;
      shownWidth = Math.floor(height * shapeWidth / shapeHeight);
    }
    const canvasWidth = source.width * Math.max(1, Math.floor(shownWidth / source.width));
    const canvasHeight = source.height * Math.max(1, Math.floor(shownHeight / source.height));
    if (display.width !== canvasWidth || display.height !== canvasHeight) {
      display.width = canvasWidth;
      display.height = canvasHeight;
    }
    display.style.width = shownWidth / ratio + 'px';
    display.style.height = shownHeight / ratio + 'px';
  }

  function draw() {
    displayContext.imageSmoothingEnabled = false;
    displayContext.drawImage(source, 0, 0, display.width, display.height);
  }

  function showPicture(rgba, width, height, square) {
    if (sourceImage === null || source.width !== width || source.height !== height || square !== squarePixels) {
      source.width = width;
      source.height = height;
      sourceImage = sourceContext.createImageData(width, height);
      squarePixels = square;
      fit();
    }
    sourceImage.data.set(rgba);
    sourceContext.putImageData(sourceImage, 0, 0);
    draw();
  }

  new ResizeObserver(() => {
    fit();
    if (sourceImage !== null) draw();
  }).observe(screen);

  // Pacing. With VGA pacing, image n is due once n refresh periods have
  // passed on the clock of animation frames; a page that falls behind (busy,
  // or hidden) picks up from where it is rather than racing to catch up.
  // With host pacing each animation frame shows one image.
  let vgaPacing = true;
  let clockStart = null;  // the time at which image 0 would have been due
  let waiter = null;      // {image, resolve, frame}
  let frames = 0;         // animation frames seen
  let lastImage = 0, lastFrame = 0;
  let frameRequested = false;

  function dueAt(image, now) {
    if (clockStart === null) clockStart = now - image * ImagePeriod;
    const clock = (now - clockStart) / ImagePeriod;
    if (clock < image) return false;
    if (clock > image + MaxCatchUpImages) clockStart = now - image * ImagePeriod;
    return true;
  }

  function requestFrame() {
    if (frameRequested) return;
    frameRequested = true;
    requestAnimationFrame(onFrame);
  }

  function onFrame(now) {
    frameRequested = false;
    ++frames;
    if (waiter === null) return;
    const due = vgaPacing ? dueAt(waiter.image, now) : frames >= waiter.frame;
    if (!due) {
      requestFrame();
      return;
    }
    const resolve = waiter.resolve;
    lastImage = waiter.image;
    lastFrame = frames;
    waiter = null;
    resolve();
  }

  function waitForImage(image) {
    return new Promise(resolve => {
      waiter = {image, resolve, frame: lastFrame + Math.max(1, image - lastImage)};
      requestFrame();
    });
  }

  // Keys, as KeyboardEvent.code and the modifiers, for the program to take.
  const keys = [];
  let keyWaiter = null;

  function queueKey(code, shift, ctrl, alt) {
    keys.push({code, shift, ctrl, alt});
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
    if (state.phase !== 'playing' || BrowserKeys.has(event.code) || event.metaKey) return;
    const isBreak = event.ctrlKey && (event.code === 'KeyC' || event.code === 'Pause');
    if (event.ctrlKey && !isBreak) return;  // the browser's shortcuts
    event.preventDefault();
    queueKey(event.code, event.shiftKey, event.ctrlKey, event.altKey);
  });

  // On a touch screen there are no keys: a tap is one.
  screen.addEventListener('pointerdown', event => {
    if (state.phase !== 'playing' || !event.isPrimary) return;
    queueKey('Space', false, false, false);
  });

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.querySelector('main').requestFullscreen().catch(() => {});
    }
  }
  fullscreenButton.addEventListener('click', toggleFullscreen);
  if (!document.fullscreenEnabled) fullscreenButton.hidden = true;

  let playAgain = false;
  againButton.addEventListener('click', () => {
    playAgain = true;
    againButton.hidden = true;
    keys.length = 0;
    Object.assign(state, {phase: 'playing', image: 0, keys: [], exitCode: null, text: ''});
    closingText.textContent = '';
    status.textContent = '';
    screen.focus();
    // The final screen's wait ends now rather than at its next blink.
    if (waiter !== null) {
      const resolve = waiter.resolve;
      waiter = null;
      resolve();
    }
  });

  window.loaderPage = {
    showPicture,
    usePacing(vga) {
      vgaPacing = vga;
      state.phase = 'playing';
      status.textContent = vga ? '' : 'Host pacing: one image each display refresh';
    },
    imageDue(image) {
      return vgaPacing && dueAt(image, performance.now());
    },
    waitForImage,
    waitForKey() {
      if (keys.length > 0) return Promise.resolve();
      return new Promise(resolve => { keyWaiter = resolve; });
    },
    nextKey() {
      return keys.length > 0 ? keys.shift() : null;
    },
    reportImage(image) {
      state.image = image;
      if (debug) counter.textContent = 'image ' + image;
    },
    reportKey(image, word) {
      state.keys.push({image, word});
    },
    reportHolding(image) {
      state.phase = 'holding';
      status.textContent = 'Holding image ' + image;
    },
    reportEnd(exitCode, text) {
      Object.assign(state, {phase: 'ended', exitCode, text});
      closingText.textContent = text;
      status.textContent = exitCode === 0 ? '' : 'The program ended with exit code ' + exitCode;
      againButton.hidden = false;
    },
    reportError(line) {
      Object.assign(state, {phase: 'error', error: line});
      status.textContent = line;
    },
    takePlayAgain() {
      const asked = playAgain;
      playAgain = false;
      return asked;
    },
  };

  counter.hidden = !debug;
  screen.focus();

  window.Module = {
    arguments: programArguments(),
    print: line => console.log(line),
    printErr: line => console.warn(line),
    onAbort: what => window.loaderPage.reportError('loader: the player stopped: ' + what),
  };
})();
