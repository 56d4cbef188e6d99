// The frames of the recordings that keep palette indices (GIF, PNG
// sequence): one frame for the whole recording (capture_frame.h), the
// show's images as blocks and the closing screen drawn at the same size.
#pragma once

#include <cstdint>
#include <vector>

#include "host/picture/capture_frame.h"
#include "host/picture/display_picture.h"
#include "host/picture/png_file.h"
#include "host/record/recorder.h"
#include "vpc/machine.h"

namespace host {

// The block of the recording's pixels: its scale, its aspect and square
// pixels.
inline Shape RecordedBlock(const RecordOptions& options) {
  return PixelBlock(options.scale, options.aspect, options.squarePixels);
}

// The closing still in the frame of the blocks, in its own palette: a text
// screen as TextInFrame draws it.
void ClosingStill(const vpc::Machine& machine, Shape block, Picture& out);

// The pHYs of a PNG the run writes: the pixels' shape at 4:3 (square for
// 1600 x 1200), or square with --square-pixels.
PngOptions RecordedAspect(int width, int height, bool squarePixels);

}  // namespace host
