// Byte access to the virtual PC's memory, inline so that the show's pixel
// loops cost no call per byte. Part of the PC interface; freestanding.
#pragma once

#include <stdint.h>

namespace pc {

// The first megabyte of the machine that is bound, as one flat array.
extern uint8_t* memoryBase;

inline uint32_t LinearAddress(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) * 16 + offset) & 0xFFFFF;
}

inline uint8_t ReadByte(uint16_t segment, uint16_t offset) {
  return memoryBase[LinearAddress(segment, offset)];
}

inline void WriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
  memoryBase[LinearAddress(segment, offset)] = value;
}

}  // namespace pc
