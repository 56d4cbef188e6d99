// A 320 x 200 picture of one palette index per byte, row-major, as one
// 64000-byte block; the screen of mode 13h has the same layout.
#pragma once

#include <stdint.h>

#include "pc/memory_block.h"

using Frame = pc::MemoryBlock;

constexpr uint16_t FrameWidth = 320;
constexpr uint16_t FrameHeight = 200;
constexpr uint16_t FrameBytes = 64000;

// The VGA memory of mode 13h.
constexpr Frame screen{0xA000};

struct DacColor {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};
