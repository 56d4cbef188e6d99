// Eleven glyphs cut from the logo fly about the screen and bounce off its
// edges through the main act and the finale. Their step is also the one
// that presents each composed image.
#pragma once

#include <stdint.h>

#include "display/frame.h"

struct GlyphSprite {
  uint16_t x;  // top-left corner of the 17 x 17 square in composeFrame
  uint16_t y;
  int16_t dx;  // pixels per step
  int16_t dy;
};

// The eleven glyphs, indexed 1 to 11; entry 0 is unused.
using GlyphTable = GlyphSprite[12];

// Each glyph starts on its own place in the logo with a random velocity.
void PlaceGlyphs(GlyphTable& glyphs);

// Moves every glyph and draws its square, cut from logoFrame, over
// composeFrame; then waits for the retrace and copies composeFrame to the
// screen.
void BounceStep(GlyphTable& glyphs, Frame logoFrame, Frame composeFrame);
