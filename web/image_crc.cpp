#include "web/image_crc.h"

#include <array>
#include <cstdio>

namespace web {

namespace {

// zlib's polynomial, reflected.
constexpr uint32_t Polynomial = 0xEDB88320u;

std::array<uint32_t, 256> Table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? Polynomial ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

}  // namespace

uint32_t Crc32(const uint8_t* bytes, size_t size) {
  static const std::array<uint32_t, 256> table = Table();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string ImageCrcs(const vpc::Machine& machine) {
  const vpc::DacTable& dac = machine.DacEntries();
  char text[24];
  std::snprintf(text, sizeof text, "%08x %08x", Crc32(machine.Screen(), vpc::GraphicsBytes),
                Crc32(dac.data(), dac.size()));
  return text;
}

}  // namespace web
