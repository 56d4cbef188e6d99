/*
 * Formats the checksums of a machine's screen and DAC as text.
 */
#include "web/image_crc.h"

#include <cstdio>

#include "host/record/crc32.h"

namespace web {

std::string ImageCrcs(const vpc::Machine& machine) {
  const vpc::DacTable& dac = machine.DacEntries();
  // Two 8-digit numbers, a space and the closing zero take 18 bytes.
  char text[24];
  std::snprintf(text, sizeof text, "%08x %08x", host::Crc32(0, machine.Screen(), vpc::GraphicsBytes),
                host::Crc32(0, dac.data(), dac.size()));
  return text;
}

}  // namespace web
