// What the monitor shows, as palette indices and an 8-bit palette: the
// graphics screen through the DAC, or the text screen drawn with the VGA
// font in the 16 text colours.
#pragma once

#include <cstdint>
#include <vector>

#include "vpc/machine.h"

namespace host {

// A DAC channel of 0 to 63 as an 8-bit value: 63 is 255.
inline uint8_t ScaleChannel(uint8_t value) { return static_cast<uint8_t>((value * 255 + 31) / 63); }

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;   // one index a pixel, rows top to bottom
  std::vector<uint8_t> palette;  // red, green, blue a entry, 8 bits each
};

// The text screen is 720 x 400: 80 x 25 cells of 9 x 16 dots.
constexpr int TextPictureWidth = 720;
constexpr int TextPictureHeight = 400;

// The blink phases of a VGA in text mode, counted in displayed frames: the
// cursor turns on and off every 8 frames, blinking characters every 16.
struct BlinkPhase {
  bool cursorOn = true;
  bool blinkingOn = true;
  static BlinkPhase AtFrame(uint64_t frame) { return {(frame / 8) % 2 == 0, (frame / 16) % 2 == 0}; }
  bool operator==(const BlinkPhase&) const = default;
};

// 320 x 200 from the screen memory and the DAC.
void GraphicsPicture(const uint8_t* screen, const vpc::DacTable& dac, Picture& out);
// 720 x 400 in the 16 text colours.
void TextPicture(const vpc::Machine& machine, BlinkPhase phase, Picture& out);
// Whichever the machine's mode shows.
void DisplayPicture(const vpc::Machine& machine, BlinkPhase phase, Picture& out);

// The 720 x 400 text screen in a VGA's 8-dot cells, 640 x 400: each cell's
// ninth column, which only repeats the eighth or the background, left out.
// A monitor shows it as the same 4:3 picture; as twice 320 x 200 it keeps
// every dot of the font where the 9-dot cells would have to be squeezed.
constexpr int EightDotTextWidth = 640;
void EightDotText(const Picture& text, Picture& out);

// 0xRRGGBB of each pixel.
void ToRgb32(const Picture& picture, std::vector<uint32_t>& out);

}  // namespace host
