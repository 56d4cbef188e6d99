// The picture on the page's canvas, scaled as in the window: the program's
// image at its own size in a canvas of its own, then on the shown canvas
// scaled by whole multiples without smoothing. Then, by the scaling:
//  - sharp: the browser's smooth filter takes the shown canvas the rest of
//    the way to 4:3;
//  - nearest: the browser takes it the rest of the way, pixelated;
//  - integer: the canvas is shown at its own size in device pixels, the
//    whole multiples across and down whose shape is nearest 4:3 (as the
//    window's viewport chooses them), black around.
// Only the part of the picture that changed is put and drawn again, so that
// the browser has only that part to paint. With the CRT look (crt_look.js)
// the look's WebGL canvas shows the picture instead.
'use strict';

// The scalings in the order F9 cycles them: the program's own words for
// them, which page.js puts here once the program is loaded.
const Scalings = [];

// The program's fit of the picture in a box (the window's viewport, from
// web/viewport_export.cpp): fitViewport(width, height, source,
// squarePixels, scaling) gives the shown size and the canvas's whole
// multiples. page.js hands it over once the program is loaded.
const Fit = {viewport: null};

class ScreenCanvas {
  constructor(screen, canvas) {
    this.screen = screen;
    this.canvas = canvas;
    this.context = canvas.getContext('2d', {alpha: false});
    this.source = document.createElement('canvas');
    this.sourceContext = this.source.getContext('2d', {alpha: false});
    this.image = null;  // the picture as last put, at its own size
    this.squarePixels = false;
    this.scaling = 'sharp';
    this.look = null;  // a CrtLook drawing the picture instead, when on
    new ResizeObserver(() => this.fit()).observe(screen);
  }

  // The scaling, one of Scalings; the picture is fitted again at once.
  setScaling(scaling) {
    this.scaling = scaling;
    this.fit();
  }

  // The CRT look on (a CrtLook) or off (null): the look's canvas or the
  // 2D one shows the picture.
  setLook(look) {
    if (this.look !== null) this.look.canvas.hidden = true;
    this.look = look;
    this.canvas.hidden = look !== null;
    if (look !== null) look.canvas.hidden = false;
    this.fit();
    if (this.image === null) return;
    // The 2D canvas was not drawn while the look showed the picture.
    if (look !== null) {
      look.draw(this.source);
    } else {
      this.draw({x: 0, y: 0, width: this.source.width, height: this.source.height});
    }
  }

  // rgba: the whole picture, 4 bytes a pixel; changed: {x, y, width, height},
  // the part of it that differs from the one drawn before. The picture is
  // put from where it lies (the program's memory, which keeps it as shown):
  // no copy of its bytes and no new image for each picture, only for a new
  // size or place.
  show(rgba, width, height, changed, squarePixels) {
    if (rgba.byteLength === 0 && this.image !== null) {
      // A view of the memory before it grew (the view keys' redraw): the
      // source canvas holds the picture still.
      this.squarePixels = squarePixels;
      this.fit(false);
      this.redraw();
      return;
    }
    const data = this.image?.data;
    if (this.image === null || this.image.width !== width || this.image.height !== height ||
        squarePixels !== this.squarePixels) {
      this.source.width = width;
      this.source.height = height;
      this.squarePixels = squarePixels;
      changed = {x: 0, y: 0, width, height};
      this.image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4), width, height);
      this.fit(false);
    } else if (data.buffer !== rgba.buffer || data.byteOffset !== rgba.byteOffset) {
      // The memory grew, or the picture moved in it.
      this.image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4), width, height);
    }
    this.sourceContext.putImageData(this.image, 0, 0, changed.x, changed.y, changed.width, changed.height);
    if (this.look !== null) {
      this.look.draw(this.source);
    } else {
      this.draw(changed);
    }
  }

  redraw() {
    if (this.look !== null) {
      this.look.draw(this.source);
    } else {
      this.draw({x: 0, y: 0, width: this.source.width, height: this.source.height});
    }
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
    // The window's own fit: 4:3 as on the monitor, or the picture's own
    // grid with square pixels; whole multiples alone for integer scaling.
    const {shownWidth, shownHeight, across, down} =
        Fit.viewport(width, height, this.source, this.squarePixels, Scalings.indexOf(this.scaling));
    const canvasWidth = this.source.width * across;
    const canvasHeight = this.source.height * down;
    const resized = this.canvas.width !== canvasWidth || this.canvas.height !== canvasHeight;
    if (resized) {
      this.canvas.width = canvasWidth;
      this.canvas.height = canvasHeight;
    }
    this.canvas.style.width = shownWidth / ratio + 'px';
    this.canvas.style.height = shownHeight / ratio + 'px';
    this.canvas.style.imageRendering = this.scaling === 'sharp' ? 'auto' : 'pixelated';
    if (this.look !== null) {
      this.look.fit({width: shownWidth, height: shownHeight, cssWidth: this.canvas.style.width,
                     cssHeight: this.canvas.style.height});
      if (redraw) this.look.draw(this.source);
    }
    if (resized && redraw) this.draw({x: 0, y: 0, width: this.source.width, height: this.source.height});
  }
}
