#include "host/picture/viewport.h"

#include <algorithm>

namespace host {

Shape DisplayShape(int sourceWidth, int sourceHeight, bool squarePixels) {
  if (squarePixels) return {sourceWidth, sourceHeight};
  return {4, 3};
}

Viewport FitViewport(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight,
                     bool squarePixels) {
  Shape shape = DisplayShape(sourceWidth, sourceHeight, squarePixels);
  Viewport v;
  // The largest rectangle of the shape inside the window.
  if (static_cast<long long>(windowWidth) * shape.height <=
      static_cast<long long>(windowHeight) * shape.width) {
    v.width = windowWidth;
    v.height = static_cast<int>(static_cast<long long>(windowWidth) * shape.height / shape.width);
  } else {
    v.height = windowHeight;
    v.width = static_cast<int>(static_cast<long long>(windowHeight) * shape.width / shape.height);
  }
  v.width = std::max(v.width, 1);
  v.height = std::max(v.height, 1);
  v.x = (windowWidth - v.width) / 2;
  v.y = (windowHeight - v.height) / 2;
  v.prescaleX = std::max(1, v.width / sourceWidth);
  v.prescaleY = std::max(1, v.height / sourceHeight);
  return v;
}

Shape ScaledWindow(int scale, bool squarePixels) { return {320 * scale, (squarePixels ? 200 : 240) * scale}; }

}  // namespace host
