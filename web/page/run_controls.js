// The page's controls of a run: the pause (the Pause key, as on a PC; Space
// is the show's own key), the timeline under the canvas with the image
// number, and "Share this run", which puts the page's address with the
// run's clock and keys (and the image it holds, while paused) into the
// clipboard; that address plays the same images again. The program asks for
// them through the page's loaderPage: paused(), takeSeek(), waitForControl().
'use strict';

class RunControls {

  constructor({timeline, range, label, share, status}) {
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
    this.main.classList.remove('paused');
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
    this.status.textContent = `Paused at image ${this.image}, ${seconds} s`;
  }

  setRun(clock, keys) {
    this.clock = clock;
    this.keys = keys;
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
