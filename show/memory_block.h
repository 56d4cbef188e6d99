// A block of conventional memory, addressed by its segment: offset 0 of
// the segment is the block's first byte.
#pragma once

#include <stdint.h>

struct MemoryBlock {
  uint16_t segment;
};
