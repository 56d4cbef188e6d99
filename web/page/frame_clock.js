// The clock that paces the images, on the browser's animation frames, with
// the host's pacer's rule (host/session/pacer.h) and its figures, which
// page.js takes from the program (web/pacing_export.cpp) once it is loaded. With VGA pacing, image n is
// due once n refresh periods have passed; up to two images late the schedule
// is kept and caught up, later it starts again from the late image, so that a
// page that falls behind (busy, or hidden) goes on from where it is rather
// than racing. With host pacing each animation frame shows one image.
'use strict';

class FrameClock {
  static ImagePeriod = 0;       // milliseconds: the VGA's refresh
  static MaxCatchUpImages = 0;  // images late that are still caught up

  constructor() {
    this.vga = true;
    this.start = null;   // the time at which image 0 would have been due
    this.waiter = null;  // {image, resolve, frame}
    this.frames = 0;     // animation frames seen
    this.lastImage = 0;
    this.lastFrame = 0;
    this.frameRequested = false;
  }

  due(image, now = performance.now()) {
    if (!this.vga) return false;
    if (this.start === null) this.start = now - image * FrameClock.ImagePeriod;
    const clock = (now - this.start) / FrameClock.ImagePeriod;
    if (clock < image) return false;
    if (clock > image + FrameClock.MaxCatchUpImages) this.start = now - image * FrameClock.ImagePeriod;
    return true;
  }

  // The show goes on from the image, due now: after a pause or a seek.
  restartAt(image) {
    this.start = performance.now() - image * FrameClock.ImagePeriod;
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
