// The 8 x 16 character bitmaps of the VGA text screen, code page 437, each
// row's leftmost pixel in the high bit. Converted at build time from a
// console font of the Debian system.
#pragma once

#include <cstdint>

namespace host {

extern const uint8_t VgaFont[256][16];

}  // namespace host
