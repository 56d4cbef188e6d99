#include "host/picture/viewport.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr const char* Names[] = {"sharp", "integer", "nearest"};

}  // namespace

const char* ScalingName(Scaling scaling) { return Names[static_cast<int>(scaling)]; }

Scaling NextScaling(Scaling scaling) { return static_cast<Scaling>((static_cast<int>(scaling) + 1) % 3); }

Shape DisplayShape(int sourceWidth, int sourceHeight, bool squarePixels) {
  if (squarePixels) return {sourceWidth, sourceHeight};
  return {4, 3};
}

Shape WholeMultiples(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight,
                     bool squarePixels) {
  Shape shape = DisplayShape(sourceWidth, sourceHeight, squarePixels);
  // The shape's width over height, and each pair's, compared in logarithms
  // so that too wide and too tall by the same factor are as near.
  const double wanted = std::log(static_cast<double>(shape.width) / shape.height);
  Shape best{1, 1};
  double bestMiss = -1;
  for (int down = 1; down * sourceHeight <= windowHeight; ++down) {
    for (int across = 1; across * sourceWidth <= windowWidth; ++across) {
      double miss =
          std::fabs(std::log(static_cast<double>(across * sourceWidth) / (down * sourceHeight)) - wanted);
      // Equally near within rounding: the larger one.
      if (bestMiss < 0 || miss < bestMiss - 1e-9 ||
          (miss <= bestMiss + 1e-9 && across * down > best.width * best.height)) {
        best = {across, down};
        bestMiss = miss;
      }
    }
  }
  return best;
}

Viewport FitViewport(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight, bool squarePixels,
                     Scaling scaling) {
  Viewport v;
  // Integer scaling needs the picture whole at least once over; a window
  // smaller than that is filled as nearest would.
  if (scaling == Scaling::Integer && (sourceWidth > windowWidth || sourceHeight > windowHeight)) {
    scaling = Scaling::Nearest;
  }
  if (scaling == Scaling::Integer) {
    Shape k = WholeMultiples(windowWidth, windowHeight, sourceWidth, sourceHeight, squarePixels);
    v.prescaleX = k.width;
    v.prescaleY = k.height;
    v.width = sourceWidth * k.width;
    v.height = sourceHeight * k.height;
  } else {
    Shape shape = DisplayShape(sourceWidth, sourceHeight, squarePixels);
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
    v.prescaleX = std::max(1, v.width / sourceWidth);
    v.prescaleY = std::max(1, v.height / sourceHeight);
    v.blend = scaling == Scaling::Sharp;
  }
  v.x = (windowWidth - v.width) / 2;
  v.y = (windowHeight - v.height) / 2;
  return v;
}

Shape ScaledWindow(int scale, bool squarePixels) { return {320 * scale, (squarePixels ? 200 : 240) * scale}; }

}  // namespace host
