// The logo: the one picture that every effect draws from, carried inside
// the program as a palette, a run-length stream and two layout tables.
#pragma once

#include <stdint.h>

#include "display/frame.h"

extern const DacColor LogoPalette[256];

// Pairs of (colour, length 1 to 255), no header and no end marker: the
// loader counts them. Runs continue across row ends.
extern const uint8_t LogoRuns[];
extern const uint16_t LogoRunCount;

// Decoding starts here and writes each run after the position, so the first
// pixel lands one byte further on: each letter starts in the first column
// that the burst takes.
constexpr uint16_t LogoOrigin = 13037;

struct LetterCell {
  int16_t x1;
  int16_t y1;
  int16_t x2;
  int16_t y2;
};

// Indexed 1 to 4; entry 0 is unused.
extern const LetterCell LetterCells[5];
// Source columns of the 17 x 17 glyph squares, indexed 1 to 11; entry 0 unused.
extern const int16_t GlyphColumns[12];
constexpr int16_t GlyphTop = 143;
constexpr int16_t GlyphSize = 17;

// Puts the palette into the DAC and decodes the picture into logoFrame,
// which must be allocated and cleared. The screen is not touched.
void LoadLogo(Frame logoFrame);
