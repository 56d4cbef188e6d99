// What changed on the screen between two pictures, so that the page
// converts and draws only that part: most images of the show change a band
// of it, or nothing at all.
#pragma once

#include "host/picture/display_picture.h"

namespace web {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width == 0 || height == 0; }
  bool operator==(const Rect&) const = default;
};

// The smallest rectangle that holds every pixel shown in another colour in
// `after` than in `before`, by its index or by its palette entry; all of
// `after` when the two differ in size.
Rect ChangedRect(const host::Picture& before, const host::Picture& after);

}  // namespace web
