// Byte access to real-mode memory on DOS: the segment goes into FS, so
// that DS and ES keep the program's own segment as the compiler expects.
#pragma once

#include <stdint.h>

namespace pc {

inline uint8_t ReadByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%w2), %0" : "=q"(value) : "r"(segment), "b"(offset) : "memory");
  return value;
}

inline void WriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%w1)" : : "r"(segment), "b"(offset), "q"(value) : "memory");
}

}  // namespace pc
