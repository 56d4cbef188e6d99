// Bytes from a terminal in raw mode as BIOS key words: plain keys, Enter,
// Escape, and the arrows, F-keys, Home, End and the like as extended keys,
// decoded from their escape sequences. Ctrl+C is the break.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct DecodedKeys {
  std::vector<uint16_t> words;
  bool breakPressed = false;
};

// One read's worth of bytes: an escape byte that ends the read is the
// Escape key itself.
DecodedKeys DecodeTerminalKeys(const std::string& bytes);

}  // namespace host
