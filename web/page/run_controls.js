// The page's controls of a run: the pause (the Pause key, as on a PC; Space
// is the show's own key), the timeline under the canvas with the image
// number, and "Share this run", which puts the page's address with the
// run's clock and keys (and the image it holds, while paused) into the
// clipboard; that address plays the same images again. The program asks for
// them through the page's loaderPage: paused(), takeSeek(), waitForControl().
// The rewind and the speed are the program's controls' (its keys reach it
// as the show's would; a key let go and a gamepad's buttons, gamepad.js,
// through its exports); the program hands back what they make of the pause,
// the rewind and the speed (setPlayerState), which the status line says.
'use strict';

class RunControls {
  // The page's one set of controls, for the program to reach (web_player.cpp).
  static current = null;

  constructor({timeline, range, label, share, status}) {
    RunControls.current = this;
    this.timeline = timeline;
    this.range = range;
    this.label = label;
    this.shareButton = share;
    this.status = status;
    this.main = document.querySelector('main');
    this.reset();
    this.main.addEventListener('pointerenter', () => this.refresh());
    this.timeline.addEventListener('focusin', () => this.refresh());
    // The timeline asks for an image as it is moved, by the pointer or by
    // its keys; the show follows it, paused or playing.
    this.range.addEventListener('input', () => this.seekTo(Number(this.range.value)));
    this.range.addEventListener('pointerdown', () => { this.dragging = true; });
    this.range.addEventListener('pointerup', () => { this.dragging = false; });
    this.shareButton.addEventListener('click', () => this.share());
    // A key let go is the program's to judge (Backspace's ends the rewind).
    window.addEventListener('keyup', event => {
      if (typeof window.Module?._loader_key_released !== 'function') return;
      if (window.Module.ccall('loader_key_released', 'number', ['string'], [event.code]) !== 0) this.wake();
    });
    this.gamepads = typeof Gamepads === 'function' ? new Gamepads(this) : null;
  }

  // A fresh run: playing, at no image yet.
  reset() {
    this.paused = false;
    this.holding = false;
    this.dragging = false;
    this.seek = 0;
    this.waiter = null;
    this.image = 0;
    this.clock = '';
    this.keys = [];
    this.statusBeforePause = '';
    this.rewinding = false;
    this.speed = '1x';
    this.main.classList.remove('paused');
    this.tellState();
  }

  // What the program's controls made of the pause, the rewind and the speed.
  setPlayerState(paused, rewinding, speed) {
    const wasRewinding = this.rewinding;
    this.rewinding = rewinding;
    this.speed = speed;
    if (wasRewinding && !rewinding && this.status.textContent === RunControls.Rewinding) {
      this.status.textContent = '';
    }
    if (paused !== this.paused) {
      this.togglePause();
    } else if (this.paused) {
      this.tellPause();
    }
    if (rewinding) this.status.textContent = RunControls.Rewinding;
    this.tellState();
  }

  static Rewinding = 'Rewinding while Backspace or the left trigger is held';

  // For a look from outside (the tests): the page's state as it stands.
  tellState() {
    if (!window.loaderState) return;
    Object.assign(window.loaderState, {paused: this.paused, rewinding: this.rewinding, speed: this.speed});
  }

  // Ends the program's wait while paused: a key, a seek or the pause's end came.
  wake() {
    if (this.waiter === null) return;
    const resolve = this.waiter;
    this.waiter = null;
    resolve();
  }

  waitForControl() {
    return new Promise(resolve => { this.waiter = resolve; });
  }

  togglePause() {
    this.paused = !this.paused;
    this.tellState();
    this.main.classList.toggle('paused', this.paused);
    if (this.paused) {
      this.statusBeforePause = this.status.textContent;
      this.tellPause();
    } else {
      this.status.textContent = this.statusBeforePause;
    }
    this.wake();
  }

  seekTo(image) {
    this.seek = image;
    this.wake();
  }

  takeSeek() {
    const image = this.seek;
    this.seek = 0;
    return image;
  }

  showImage(image) {
    this.image = image;
    // Out of sight, the timeline is not redrawn 70 times a second for nothing.
    if (this.shown()) this.refresh();
  }

  shown() {
    return this.paused || this.main.matches(':hover') || this.timeline.matches(':focus-within');
  }

  refresh() {
    this.label.textContent = `image ${this.image}`;
    if (this.image > Number(this.range.max)) this.range.max = this.image;
    // The user's own hand on the timeline is not pulled back.
    if (!this.dragging) this.range.value = this.image;
    if (this.paused) this.tellPause();
  }

  tellPause() {
    const seconds = (this.image * FrameClock.ImagePeriod / 1000).toFixed(3);
    const speed = this.speed === '1x' ? '' : `, speed ${this.speed}`;
    this.status.textContent = `Paused at image ${this.image}, ${seconds} s${speed}`;
  }

  setRun(clock, keys) {
    this.clock = clock;
    this.keys = keys;
    this.tellState();
  }

  setLastImage(image) {
    this.timeline.hidden = image === 0;
    this.range.max = Math.max(1, image);
  }

  // The page's address for the run as it stands: its other parameters kept.
  address() {
    const url = new URL(location.href);
    url.searchParams.set('clock', this.clock);
    const hex = word => '0x' + word.toString(16).padStart(4, '0');
    if (this.keys.length > 0) {
      url.searchParams.set('keys', this.keys.map(key => `${key.image}:${key.break ? 'break' : hex(key.word)}`).join(','));
    } else {
      url.searchParams.delete('keys');
    }
    if (this.paused || this.holding) {
      url.searchParams.set('hold', String(this.image));
    } else {
      url.searchParams.delete('hold');
    }
    return SharedAddress.readable(url);
  }

  async share() {
    const address = this.address();
    try {
      await navigator.clipboard.writeText(address);
      this.status.textContent = 'The address of this run is in the clipboard';
    } catch {
      this.status.textContent = 'The address of this run: ' + address;
    }
  }
}
