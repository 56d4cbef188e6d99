#include "display/display.h"
#include "logo/logo.h"
#include "pc/pc.h"

namespace {

// Runs of this many bytes or more (most of the logo's bytes, in a fifth of
// its runs) are filled rather than written.
constexpr uint8_t LongRun = 8;

}  // namespace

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
    // A long run is filled a word at a time; a short one costs less a
    // byte at a time than the call.
    if (length >= LongRun) {
      FillSpan(logoFrame, static_cast<uint16_t>(position + 1), length, colour);
    } else {
      for (uint16_t n = 1; n <= length; ++n) {
        pc::WriteByte(logoFrame.segment, static_cast<uint16_t>(position + n), colour);
      }
    }
    position = static_cast<uint16_t>(position + length);
  }
}
