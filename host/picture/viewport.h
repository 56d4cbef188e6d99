// Where a picture goes in a window: as a VGA monitor shows it, at 4:3 (the
// 320 x 200 pixels 1.2 times as tall as wide), centred with black borders,
// in one of three scalings:
//  - sharp: the largest rectangle of the shape, pixels first scaled by
//    whole multiples with nearest neighbour and only the rest of the way
//    filtered, so that every pixel stays as wide as its neighbours and
//    nothing blurs;
//  - integer: whole multiples only, across and down, the largest that fit
//    at the shape (at 4:3 the two differ: 5 x 6 for 1600 x 1200), with more
//    black around;
//  - nearest: the largest rectangle of the shape, nearest neighbour only.
#pragma once

#include <optional>
#include <string>

namespace host {

enum class Scaling { Sharp, Integer, Nearest };

const char* ScalingName(Scaling scaling);
// The one after it, as a key cycles them.
Scaling NextScaling(Scaling scaling);

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;  // in the window
  int prescaleX = 1, prescaleY = 1;         // whole multiples, nearest neighbour
  bool blend = true;                        // filtered after them; else nearest neighbour all the way
  bool Exact(int sourceWidth, int sourceHeight) const {
    return sourceWidth * prescaleX == width && sourceHeight * prescaleY == height;
  }
};

// Plain, or with the CRT look drawn over it (crt_look.h).
enum class Look { Plain, Crt };

// How the window shows the picture; its keys change it while the show plays.
struct View {
  Scaling scaling = Scaling::Sharp;
  bool squarePixels = false;
  Look look = Look::Plain;
  bool operator==(const View&) const = default;
};

// The picture's shape on the monitor: 4:3, or its own pixel grid when
// pixels are square.
struct Shape {
  int width, height;
};
Shape DisplayShape(int sourceWidth, int sourceHeight, bool squarePixels);

Viewport FitViewport(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight, bool squarePixels,
                     Scaling scaling = Scaling::Sharp);

// The whole multiples (across, down) that integer scaling takes: those
// whose shape is nearest the display shape (by the ratio of the two
// shapes), the largest of the equally near; 1 x 1 when nothing fits.
Shape WholeMultiples(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight, bool squarePixels);

// The window size for a whole-number scale N: 320N x 240N at 4:3, or
// 320N x 200N with square pixels.
Shape ScaledWindow(int scale, bool squarePixels);

}  // namespace host
