/*
 * PauseText composes the lines and DrawOverlay turns them into a block of pixels with its place in
 * the window. Neither keeps state. The arrows are single bytes that index the font directly, so
 * each takes one cell like a letter.
 */
#include "host/window/pause_overlay.h"

#include <algorithm>
#include <cstdio>

#include "host/picture/vga_font.h"
#include "host/session/player_controls.h"
#include "vpc/machine.h"

namespace host {

namespace {

constexpr uint32_t Ink = 0xFFFFFF;
constexpr uint32_t Box = 0x202040;
constexpr int GlyphWidth = 8, GlyphHeight = 16;
// Code page 437's arrows.
constexpr char LeftArrow = 0x1B, RightArrow = 0x1A;

}  // namespace

OverlayText PauseText(uint32_t image, const std::string& pacing, int speed) {
  char first[96];
  double seconds = image * (vpc::Machine::NanosecondsPerImage / 1e9);
  std::snprintf(first, sizeof first, "paused at image %u, %.3f s, pacing %s", image, seconds, pacing.c_str());
  std::string where = first;
  if (speed != 0) where += ", speed " + SpeedName(speed);
  std::string keys =
      std::string(1, LeftArrow) + " " + RightArrow + " image, PgUp PgDn second, Home End, Pause plays";
  return {where, keys, "Backspace held rewinds, [ ] speed, = 1x"};
}

OverlayPixels DrawOverlay(const OverlayText& text, int windowWidth, int windowHeight) {
  OverlayPixels out;
  if (text.empty()) return out;
  size_t columns = 0;
  for (const std::string& line : text) columns = std::max(columns, line.size());
  // The font's own size up to a window of 1280 x 800, twice it from there.
  const int scale = std::max(1, std::min(windowWidth / 640, windowHeight / 400));
  // At 1280 x 800 the scale is 2: padding 8, corner at 16, 16, each glyph pixel a 2 x 2 square.
  const int pad = 4 * scale;
  out.x = out.y = 8 * scale;
  int fullWidth = static_cast<int>(columns) * GlyphWidth * scale + 2 * pad;
  int fullHeight = static_cast<int>(text.size()) * GlyphHeight * scale + 2 * pad;
  // A window too small for the corner gives 0, which the GPU presenter skips.
  out.width = std::max(0, std::min(fullWidth, windowWidth - out.x));
  out.height = std::max(0, std::min(fullHeight, windowHeight - out.y));
  out.rgb.assign(static_cast<size_t>(out.width) * out.height, Box);
  for (int y = 0; y < out.height; ++y) {
    int row = (y - pad) / scale;
    // Division rounds towards zero, so at scale 2 the y of 7 would give row 0; the test against
    // pad keeps the top margin clear.
    if (y < pad || row >= static_cast<int>(text.size()) * GlyphHeight) continue;
    const std::string& line = text[static_cast<size_t>(row / GlyphHeight)];
    for (int x = pad; x < out.width; ++x) {
      int column = (x - pad) / scale;
      size_t cell = static_cast<size_t>(column / GlyphWidth);
      if (cell >= line.size()) break;
      uint8_t bits = VgaFont[static_cast<uint8_t>(line[cell])][row % GlyphHeight];
      // The top bit is the leftmost pixel: column 10 is cell 1, pixel 2, mask 0x20.
      if (bits & (0x80 >> (column % GlyphWidth))) out.rgb[static_cast<size_t>(y) * out.width + x] = Ink;
    }
  }
  return out;
}

}  // namespace host
