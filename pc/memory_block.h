// A block of conventional memory, addressed by its segment: offset 0 of
// the segment is the block's first byte. Part of the PC interface's memory
// services, in a header of its own because it needs no platform: pc.h
// brings in the platform's inline byte access, while the display's frames
// are named by code that never touches memory, such as the logo's tables
// that the host's logo encoder compiles too.
#pragma once

#include <stdint.h>

namespace pc {

struct MemoryBlock {
  uint16_t segment;
};

}  // namespace pc
