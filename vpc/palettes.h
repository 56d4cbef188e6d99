// The palettes the video BIOS loads with a mode switch.
#pragma once

#include <array>
#include <cstdint>

namespace vpc {

using DacTable = std::array<uint8_t, 256 * 3>;

// Mode 13h: the 16 text colours, 16 greys, 216 hues in three brightness and
// three saturation steps, and eight black entries.
const DacTable& StandardGraphicsPalette();

// Mode 03h: the 64 EGA colours in entries 0 to 63, the rest black.
const DacTable& StandardTextPalette();

// The 16 text colours of attributes 0 to 15, as the text palette shows them,
// 6 bits per channel.
struct TextColour {
  uint8_t red, green, blue;
};
const std::array<TextColour, 16>& TextColours();

}  // namespace vpc
