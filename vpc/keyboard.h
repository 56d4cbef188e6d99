// The BIOS keyboard buffer: room for 15 key words (scan code in the high
// byte, character code in the low byte), oldest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace vpc {

class KeyboardBuffer {
 public:
  static constexpr std::size_t Capacity = 15;

  // False, and the word is dropped, when the buffer is full.
  bool Push(uint16_t word);
  bool Empty() const { return words_.empty(); }
  uint16_t Peek() const { return words_.front(); }
  uint16_t Pop();
  std::vector<uint16_t> Contents() const { return {words_.begin(), words_.end()}; }

 private:
  std::deque<uint16_t> words_;
};

}  // namespace vpc
