// The frames of the recordings that keep palette indices (GIF, PNG
// sequence): 320N x 200N, the show's screen by whole multiples with nearest
// neighbour, and the closing screen drawn at the same size, so that a
// whole recording has one size.
#pragma once

#include <cstdint>
#include <vector>

#include "host/picture/display_picture.h"
#include "host/picture/png_file.h"
#include "vpc/machine.h"

namespace host {

// N = 2 (640 x 400) unless asked: the text screen's 8-dot cells fit it
// dot for dot, where 320 x 200 would leave its characters unreadable.
constexpr int IndexedRecordingScale = 2;

// The 320 x 200 screen's indices, N times as wide and as tall.
void ScaledScreen(const uint8_t* screen, int scale, std::vector<uint8_t>& out);

// The closing still at width x height in its own palette: a text screen in
// its 8-dot cells (640 x 400) as the sharp scaler draws it at that size,
// each pixel put back to the nearest of its 16 colours; dot for dot at
// 640 x 400 and its whole multiples.
void ClosingStill(const vpc::Machine& machine, int width, int height, Picture& out);

// The pHYs of a PNG the run writes: the pixels' shape at 4:3, or square
// with --square-pixels.
PngOptions RecordedAspect(int width, int height, bool squarePixels);

}  // namespace host
