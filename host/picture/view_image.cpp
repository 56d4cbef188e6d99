/*
 * Converts the picture to RGB, scales it into its fitted viewport within a zeroed window-sized
 * buffer, then applies any CRT look there in place.
 */
#include "host/picture/view_image.h"

#include "host/picture/crt_look.h"
#include "host/picture/sharp_scaler.h"

namespace host {

std::vector<uint32_t> ViewImage(const Picture& picture, int width, int height, const View& view) {
  std::vector<uint32_t> rgb, out(static_cast<size_t>(width) * height, 0);
  ToRgb32(picture, rgb);
  Viewport v = FitViewport(width, height, picture.width, picture.height, view.squarePixels, view.scaling);
  SharpScaler scaler;
  scaler.Configure(picture.width, picture.height, v);
  // Rows advance by the window's width, not the viewport's: 1600 x 1000 at 4:3 gives 1333 x 1000,
  // starting at x = 133.
  scaler.Scale(rgb.data(), out.data() + static_cast<size_t>(v.y) * width + v.x, width);
  if (view.look == Look::Crt) {
    uint32_t* viewport = out.data() + static_cast<size_t>(v.y) * width + v.x;
    CrtLook().Apply(picture, v, viewport, viewport, width);
  }
  return out;
}

}  // namespace host
