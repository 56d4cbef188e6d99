// The BIOS keyboard buffer: room for 15 key words (scan code in the high
// byte, character code in the low byte), oldest first; and what the BIOS's
// standard keyboard functions make of the words an enhanced keyboard puts
// there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace vpc {

// The BIOS's own Ctrl-Break flag (bit 7), set by its keyboard interrupt.
constexpr uint32_t BiosBreakFlag = 0x471;
constexpr uint8_t BreakFlagBit = 0x80;

class KeyboardBuffer {
 public:
  static constexpr std::size_t Capacity = 15;

  // False, and the word is dropped, when the buffer is full.
  bool Push(uint16_t word);
  bool Empty() const { return words_.empty(); }
  uint16_t Peek() const { return words_.front(); }
  uint16_t Pop();
  void Clear() { words_.clear(); }
  std::vector<uint16_t> Contents() const { return {words_.begin(), words_.end()}; }

 private:
  std::deque<uint16_t> words_;
};

// A word of the buffer as INT 16h functions 00h and 01h give it, the
// functions of the old 84-key keyboard: the grey Enter and slash (scan
// code E0h) as their main keys, the other grey keys (character E0h) as
// extended keys (character 0). Nothing for a word that only the enhanced
// functions 10h and 11h give, such as F11 and F12 (scan code above 84h) or
// a key marked with character F0h: the standard functions throw it away.
std::optional<uint16_t> StandardKeyWord(uint16_t word);

}  // namespace vpc
