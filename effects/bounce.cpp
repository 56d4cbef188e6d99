#include "effects/bounce.h"

#include "display/display.h"
#include "logo/logo.h"
#include "show/runtime.h"

namespace {

// The square may reach column 318 and row 198 but never the frame's edge.
constexpr int32_t TurnX = 303;
constexpr int32_t TurnY = 183;

// Turning before moving keeps one pixel clear of every side: a step that
// would touch the edge turns the glyph and moves it back instead.
void Bounce(uint16_t& position, int16_t& velocity, int32_t turnAt) {
  int32_t next = static_cast<int32_t>(position) + velocity;
  if (next >= turnAt || next <= 0) velocity = static_cast<int16_t>(-velocity);
  position = static_cast<uint16_t>(position + velocity);
}

}  // namespace

void PlaceGlyphs(GlyphTable& glyphs) {
  for (uint16_t i = 1; i <= 11; ++i) {
    GlyphSprite& g = glyphs[i];
    g.x = static_cast<uint16_t>(GlyphColumns[i]);
    g.y = static_cast<uint16_t>(GlyphTop);
    do {
      g.dx = static_cast<int16_t>(RandomBelow(8) - 4);
      g.dy = static_cast<int16_t>(RandomBelow(8) - 4);
    } while (g.dx == 0 || g.dy == 0);
  }
}

void BounceStep(GlyphTable& glyphs, Frame logoFrame, Frame composeFrame) {
  for (uint16_t i = 1; i <= 11; ++i) {
    GlyphSprite& g = glyphs[i];
    Bounce(g.x, g.dx, TurnX);
    Bounce(g.y, g.dy, TurnY);
    uint16_t column = static_cast<uint16_t>(GlyphColumns[i]);
    CopyBlockTransparent(column, GlyphTop, static_cast<uint16_t>(column + GlyphSize - 1),
                         GlyphTop + GlyphSize - 1, g.x, g.y, logoFrame, composeFrame);
  }
  WaitRetrace();
  CopyFrame(composeFrame, screen, FrameBytes);
}
