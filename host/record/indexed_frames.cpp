/*
 * Draws a run's closing screen into the recording's frame of blocks, its palette brought to
 * exactly 768 bytes, and picks the pixel aspect for PNGs.
 */
#include "host/record/indexed_frames.h"

#include "host/picture/screenshot.h"

namespace host {

void ClosingStill(const vpc::Machine& machine, Shape block, Picture& out) {
  Picture screen;
  ClosingPicture(machine, screen);
  PictureInFrame(screen, block, out);
  out.palette.resize(768, 0);
}

PngOptions RecordedAspect(int width, int height, bool squarePixels) {
  return squarePixels ? PngOptions{1, 1} : FourByThreeAspect(width, height);
}

}  // namespace host
