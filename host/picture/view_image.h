// The window's view as an image of its own: the picture scaled into a
// window of the given size as the view has it, black around, with its look
// and without any overlay. Shift+F12 saves it; a presenter draws the same
// pixels (the GPU's look to within its rounding).
#pragma once

#include <cstdint>
#include <vector>

#include "host/picture/display_picture.h"
#include "host/picture/viewport.h"

namespace host {

std::vector<uint32_t> ViewImage(const Picture& picture, int width, int height, const View& view);

}  // namespace host
