// The picture on the page's canvas, sharp as in the window: the program's
// image at its own size in a canvas of its own, then on the shown canvas
// scaled by whole multiples without smoothing; the browser's smooth filter
// takes the shown canvas the rest of the way to 4:3. Only the part of the
// picture that changed is put and drawn again, so that the browser has only
// that part to paint.
'use strict';

class ScreenCanvas {
  constructor(screen, canvas) {
    this.screen = screen;
    this.canvas = canvas;
    this.context = canvas.getContext('2d', {alpha: false});
    this.source = document.createElement('canvas');
    this.sourceContext = this.source.getContext('2d', {alpha: false});
    this.image = null;  // the picture as last put, at its own size
    this.squarePixels = false;
    new ResizeObserver(() => this.fit()).observe(screen);
  }

  // rgba: the whole picture, 4 bytes a pixel; changed: {x, y, width, height},
  // the part of it that differs from the one drawn before.
  show(rgba, width, height, changed, squarePixels) {
    if (this.image === null || this.image.width !== width || this.image.height !== height ||
        squarePixels !== this.squarePixels) {
      this.source.width = width;
      this.source.height = height;
      this.image = this.sourceContext.createImageData(width, height);
      this.squarePixels = squarePixels;
      changed = {x: 0, y: 0, width, height};
      this.fit(false);
    }
    // The changed rows are one stretch of the picture's bytes.
    const start = changed.y * width * 4;
    const end = (changed.y + changed.height) * width * 4;
    this.image.data.set(rgba.subarray(start, end), start);
    this.sourceContext.putImageData(this.image, 0, 0, changed.x, changed.y, changed.width, changed.height);
    this.draw(changed);
  }

  draw(part) {
    const scaleX = this.canvas.width / this.source.width;
    const scaleY = this.canvas.height / this.source.height;
    this.context.imageSmoothingEnabled = false;
    this.context.drawImage(this.source, part.x, part.y, part.width, part.height, part.x * scaleX,
                           part.y * scaleY, part.width * scaleX, part.height * scaleY);
  }

  // Sizes the canvas for the screen's box; redraws the whole picture when
  // asked and the canvas changed.
  fit(redraw = true) {
    if (this.image === null) return;
    const ratio = window.devicePixelRatio || 1;
    const box = this.screen.getBoundingClientRect();
    const width = Math.max(1, Math.floor(box.width * ratio));
    const height = Math.max(1, Math.floor(box.height * ratio));
    // 4:3 as on the monitor, or the picture's own grid with square pixels.
    const shapeWidth = this.squarePixels ? this.source.width : 4;
    const shapeHeight = this.squarePixels ? this.source.height : 3;
    let shownWidth, shownHeight;
    if (width * shapeHeight <= height * shapeWidth) {
      shownWidth = width;
      shownHeight = Math.floor(width * shapeHeight / shapeWidth);
    } else {
      shownHeight = height;
      shownWidth = Math.floor(height * shapeWidth / shapeHeight);
    }
    const canvasWidth = this.source.width * Math.max(1, Math.floor(shownWidth / this.source.width));
    const canvasHeight = this.source.height * Math.max(1, Math.floor(shownHeight / this.source.height));
    const resized = this.canvas.width !== canvasWidth || this.canvas.height !== canvasHeight;
    if (resized) {
      this.canvas.width = canvasWidth;
      this.canvas.height = canvasHeight;
    }
    this.canvas.style.width = shownWidth / ratio + 'px';
    this.canvas.style.height = shownHeight / ratio + 'px';
    if (resized && redraw) this.draw({x: 0, y: 0, width: this.source.width, height: this.source.height});
  }
}
