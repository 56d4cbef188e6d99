// Where a picture goes in a window: as a VGA monitor shows it, at 4:3 (the
// 320 x 200 pixels 1.2 times as tall as wide), centred with black borders.
// Pixels are first scaled by whole multiples, nearest neighbour, and only
// the rest of the way filtered, so that every pixel stays as wide as its
// neighbours and nothing blurs.
#pragma once

namespace host {

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;  // in the window
  int prescaleX = 1, prescaleY = 1;         // whole multiples, nearest neighbour
  bool Exact(int sourceWidth, int sourceHeight) const {
    return sourceWidth * prescaleX == width && sourceHeight * prescaleY == height;
  }
};

// The picture's shape on the monitor: 4:3, or its own pixel grid when
// pixels are square.
struct Shape {
  int width, height;
};
Shape DisplayShape(int sourceWidth, int sourceHeight, bool squarePixels);

Viewport FitViewport(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight, bool squarePixels);

// The window size for a whole-number scale N: 320N x 240N at 4:3, or
// 320N x 200N with square pixels.
Shape ScaledWindow(int scale, bool squarePixels);

}  // namespace host
