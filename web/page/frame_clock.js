// The clock that paces the images, on the browser's animation frames. With
// VGA pacing the program's own pacer (host/session/pacer.h, through
// web/pacing_export.cpp) says at each frame whether an image is due, by the
// window's and the terminal's rule: image n once n refresh periods have
// passed, a few images late caught up, later started again from the late
// image, so that a page that falls behind (busy, or hidden) goes on from
// where it is rather than racing. With host pacing each animation frame
// shows one image.
'use strict';

class FrameClock {
  static ImagePeriod = 0;  // milliseconds: the VGA's refresh, from the program

  constructor() {
    this.vga = true;
    this.waiter = null;  // {image, resolve, frame}
    this.frames = 0;     // animation frames seen
    this.lastImage = 0;
    this.lastFrame = 0;
    this.frameRequested = false;
  }

  due(image, now = performance.now()) {
    if (!this.vga) return false;
    return window.Module._loader_image_due(image, now) !== 0;
  }

  // The show goes on from the image, due now: after a pause or a seek.
  restartAt(image) {
    window.Module._loader_restart_clock(image, performance.now());
    this.lastImage = image;
    this.lastFrame = this.frames;
  }

  // Resolves at the animation frame at which the image is due.
  waitFor(image) {
    return new Promise(resolve => {
      this.waiter = {image, resolve, frame: this.lastFrame + Math.max(1, image - this.lastImage)};
      this.requestFrame();
    });
  }

  // Ends the current wait at once.
  release() {
    if (this.waiter === null) return;
    const resolve = this.waiter.resolve;
    this.waiter = null;
    resolve();
  }

  requestFrame() {
    if (this.frameRequested) return;
    this.frameRequested = true;
    requestAnimationFrame(now => this.onFrame(now));
  }

  onFrame(now) {
    this.frameRequested = false;
    ++this.frames;
    if (this.waiter === null) return;
    const due = this.vga ? this.due(this.waiter.image, now) : this.frames >= this.waiter.frame;
    if (!due) {
      this.requestFrame();
      return;
    }
    this.lastImage = this.waiter.image;
    this.lastFrame = this.frames;
    this.release();
  }
}
