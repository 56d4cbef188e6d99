// Mode switches through the BIOS video service. Each one also makes the
// BIOS load that mode's standard palette: nothing else restores colours.
#include "display/display.h"
#include "pc/pc.h"

namespace {

void SetMode(uint8_t mode) {
  pc::Registers r{};
  r.ax = mode;  // AH = 00h: set video mode
  pc::Interrupt(0x10, r);
}

}  // namespace

void SetGraphicsMode() { SetMode(0x13); }

void SetTextMode() { SetMode(0x03); }
