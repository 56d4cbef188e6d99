// DAC palette access. Every call writes its index first and so never
// depends on the DAC's advance from one entry to the next.
#include "display/display.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t DacReadIndexPort = 0x3C7;
constexpr uint16_t DacWriteIndexPort = 0x3C8;
constexpr uint16_t DacDataPort = 0x3C9;

}  // namespace

void ReadDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  pc::PortOut(DacReadIndexPort, index);
  red = pc::PortIn(DacDataPort);
  green = pc::PortIn(DacDataPort);
  blue = pc::PortIn(DacDataPort);
}

void WriteDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  pc::PortOut(DacWriteIndexPort, index);
  pc::PortOut(DacDataPort, red);
  pc::PortOut(DacDataPort, green);
  pc::PortOut(DacDataPort, blue);
}
