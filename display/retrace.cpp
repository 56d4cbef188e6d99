// The show's only clock: bit 3 of the input status register is set while
// the vertical retrace is in progress.
#include "display/display.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t InputStatusPort = 0x3DA;
constexpr uint8_t VerticalRetrace = 0x08;

bool InRetrace() { return (pc::PortIn(InputStatusPort) & VerticalRetrace) != 0; }

}  // namespace

void WaitRetrace() {
  // Let a retrace that is already under way pass, so that each call waits
  // for the start of a new one.
  while (InRetrace()) {
  }
  while (!InRetrace()) {
  }
}
