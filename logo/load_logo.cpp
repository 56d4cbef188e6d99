#include "display/display.h"
#include "logo/logo.h"
#include "pc/pc.h"

void LoadLogo(Frame logoFrame) {
  for (uint16_t index = 0; index <= 255; ++index) {
    const DacColor& c = LogoPalette[index];
    WriteDacEntry(static_cast<uint8_t>(index), c.red, c.green, c.blue);
  }
  uint16_t position = LogoOrigin;
  const uint8_t* run = LogoRuns;
  for (uint16_t r = 0; r < LogoRunCount; ++r, run += 2) {
    uint8_t colour = run[0];
    uint8_t length = run[1];
    for (uint16_t n = 1; n <= length; ++n) {
      pc::WriteByte(logoFrame.segment, static_cast<uint16_t>(position + n), colour);
    }
    position = static_cast<uint16_t>(position + length);
  }
}
