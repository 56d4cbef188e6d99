/*
 * Builds the two 256-entry colour tables, three 6-bit channel bytes an entry, and hands out
 * references to them. Each table is made on the first call and kept in a function-local static, so
 * the graphics palette can draw on the text colours whatever the order of first use.
 */
#include "vpc/palettes.h"

namespace vpc {

namespace {

// One bit adds 42 and the other 21, giving 0, 21, 42 or 63. Index 20 has bits 4 and 2 set: red 42,
// green 21, blue 0, the brown of text colour 6.
constexpr uint8_t Ega(int index, int bitHigh, int bitLow) {
  return static_cast<uint8_t>(((index >> bitHigh) & 1) * 42 + ((index >> bitLow) & 1) * 21);
}

DacTable MakeGraphicsPalette() {
  DacTable table{};
  auto set = [&table](int index, int r, int g, int b) {
    table[index * 3] = static_cast<uint8_t>(r);
    table[index * 3 + 1] = static_cast<uint8_t>(g);
    table[index * 3 + 2] = static_cast<uint8_t>(b);
  };
  const auto& text = TextColours();
  for (int i = 0; i < 16; ++i) set(i, text[i].red, text[i].green, text[i].blue);
  const int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) set(16 + i, greys[i], greys[i], greys[i]);
  // Each group walks the colour wheel blue, magenta, red, yellow, green,
  // cyan in 24 steps between a low and a high channel value.
  const int ramps[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
  };
  // The numbers are positions in a ramp, not channel values: {1, 0, 4} with the first ramp gives
  // 16, 0, 63.
  const int wheel[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
  };
  // Nine ramps of 24 hues fill 32 to 247; entries 248 to 255 keep the zeros of table{}.
  int index = 32;
  for (const auto& ramp : ramps) {
    for (const auto& hue : wheel) set(index++, ramp[hue[0]], ramp[hue[1]], ramp[hue[2]]);
  }
  return table;
}

DacTable MakeTextPalette() {
  DacTable table{};
  for (int i = 0; i < 64; ++i) {
    table[i * 3] = Ega(i, 2, 5);
    table[i * 3 + 1] = Ega(i, 1, 4);
    table[i * 3 + 2] = Ega(i, 0, 3);
  }
  return table;
}

}  // namespace

const std::array<TextColour, 16>& TextColours() {
  static const std::array<TextColour, 16> colours = {{
      {0, 0, 0},
      {0, 0, 42},
      {0, 42, 0},
      {0, 42, 42},
      {42, 0, 0},
      {42, 0, 42},
      {42, 21, 0},
      {42, 42, 42},
      {21, 21, 21},
      {21, 21, 63},
      {21, 63, 21},
      {21, 63, 63},
      {63, 21, 21},
      {63, 21, 63},
      {63, 63, 21},
      {63, 63, 63},
  }};
  return colours;
}

const DacTable& StandardGraphicsPalette() {
  static const DacTable table = MakeGraphicsPalette();
  return table;
}

const DacTable& StandardTextPalette() {
  static const DacTable table = MakeTextPalette();
  return table;
}

}  // namespace vpc
