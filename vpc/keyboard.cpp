/*
 * Queues key words in order of arrival and translates single words for the standard functions. Pop
 * needs a buffer that is not empty, so callers must test Empty first.
 */
#include "vpc/keyboard.h"

namespace vpc {

bool KeyboardBuffer::Push(uint16_t word) {
  if (words_.size() >= Capacity) return false;
  words_.push_back(word);
  return true;
}

uint16_t KeyboardBuffer::Pop() {
  uint16_t word = words_.front();
  words_.pop_front();
  return word;
}

std::optional<uint16_t> StandardKeyWord(uint16_t word) {
  constexpr uint8_t GreyScan = 0xE0, GreyCharacter = 0xE0, EnhancedMark = 0xF0, LastOldScan = 0x84;
  constexpr uint8_t EnterScan = 0x1C, SlashScan = 0x35;
  uint8_t scan = static_cast<uint8_t>(word >> 8);
  uint8_t character = static_cast<uint8_t>(word);
  if (scan == GreyScan) {
    // E00Dh becomes 1C0Dh and E02Fh becomes 352Fh.
    bool enter = character == '\r' || character == '\n';
    return static_cast<uint16_t>((enter ? EnterScan : SlashScan) << 8 | character);
  }
  if (scan > LastOldScan) return std::nullopt;
  // With scan code 0 these characters were typed on the keypad with Alt.
  if (scan != 0 && character == EnhancedMark) return std::nullopt;
  // The character is cleared and the scan code kept: 48E0h becomes 4800h.
  if (scan != 0 && character == GreyCharacter) return static_cast<uint16_t>(scan << 8);
  return word;
}

}  // namespace vpc
