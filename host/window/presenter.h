// How a picture reaches the window: drawn by the GPU, or by the program into
// the window's own surface. Both scale it as the view asks (sharp, integer
// or nearest; at 4:3 or with square pixels), centred with black around it,
// with the text of an overlay on top.
#pragma once

#include "host/picture/display_picture.h"
#include "host/picture/viewport.h"
#include "host/window/pause_overlay.h"

namespace host {

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Present(const Picture& picture, const OverlayText& overlay, const View& view) = 0;
  // The window's pixels may be lost (a resize): draw everything next time.
  virtual void Invalidate() {}
  virtual const char* Name() const = 0;
  // Whether it draws the view's look; one that does not draws it plain.
  virtual bool DrawsLooks() const { return false; }
};

}  // namespace host
