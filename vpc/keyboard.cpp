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

}  // namespace vpc
