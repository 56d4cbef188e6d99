// The first megabyte of a real-mode PC: segment * 16 + offset, with offsets
// wrapping inside their segment and addresses wrapping at 1 MB.
#pragma once

#include <array>
#include <cstdint>

namespace vpc {

class Memory {
 public:
  static constexpr uint32_t Size = 0x100000;

  Memory() { bytes_.fill(0); }

  static uint32_t Linear(uint16_t segment, uint16_t offset) {
    return (static_cast<uint32_t>(segment) * 16 + offset) & (Size - 1);
  }

  uint8_t Read(uint16_t segment, uint16_t offset) const { return bytes_[Linear(segment, offset)]; }
  void Write(uint16_t segment, uint16_t offset, uint8_t value) { bytes_[Linear(segment, offset)] = value; }

  void FillWords(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count);
  // Word or byte moves in rising address order, like rep movsw / rep movsb:
  // an overlapping move to a higher address repeats the source pattern.
  void CopyWords(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
                 uint16_t destinationOffset, uint16_t count);
  void CopyBytes(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
                 uint16_t destinationOffset, uint16_t count);

  const uint8_t* At(uint32_t linear) const { return &bytes_[linear]; }
  uint8_t* At(uint32_t linear) { return &bytes_[linear]; }

 private:
  std::array<uint8_t, Size> bytes_;
};

}  // namespace vpc
