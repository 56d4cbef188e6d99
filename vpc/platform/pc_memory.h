// Byte access and the sprite row copy on the virtual PC's memory, inline so
// that the show's pixel loops cost no call per byte or per row. Part of the
// PC interface; freestanding.
#pragma once

#include <stdint.h>

namespace pc {

// The first megabyte of the machine that is bound, as one flat array.
extern uint8_t* memoryBase;
// Set by every inline write that reaches the graphics screen (64000 bytes
// at A0000h), so that the machine can tell a screen left as it was.
extern bool screenWritten;

// The graphics screen's bytes, A0000h on.
constexpr uint32_t ScreenStart = 0xA0000, ScreenBytes = 64000;

inline bool ReachesScreen(uint32_t linear, uint32_t count) {
  return linear < ScreenStart + ScreenBytes && linear + count > ScreenStart;
}

inline uint32_t LinearAddress(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) * 16 + offset) & 0xFFFFF;
}

inline uint8_t ReadByte(uint16_t segment, uint16_t offset) {
  return memoryBase[LinearAddress(segment, offset)];
}

inline void WriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
  uint32_t linear = LinearAddress(segment, offset);
  memoryBase[linear] = value;
  if (linear - ScreenStart < ScreenBytes) screenWritten = true;
}

// One segment's bytes, read or written many in a row. A segment that lies
// whole below the megabyte's end and apart from the screen (a frame's) is
// a plain array: no wrap to work out and no screen write to note.
class BoundSegment {
 public:
  explicit BoundSegment(uint16_t segment)
      : segment_(segment),
        plain_(static_cast<uint32_t>(segment) * 16 + 0xFFFF < 0x100000 &&
               !ReachesScreen(static_cast<uint32_t>(segment) * 16, 0x10000)),
        base_(memoryBase + static_cast<uint32_t>(segment) * 16) {}
  uint8_t Read(uint16_t offset) const { return plain_ ? base_[offset] : ReadByte(segment_, offset); }
  void Write(uint16_t offset, uint8_t value) const {
    if (plain_) {
      base_[offset] = value;
    } else {
      WriteByte(segment_, offset, value);
    }
  }

 private:
  uint16_t segment_;
  bool plain_;
  uint8_t* base_;
};

// A call into the machine: its memory moves whole spans at once.
void CopyBytes(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
               uint16_t destinationOffset, uint16_t count);

inline void CopyNonZeroBytes(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
                             uint16_t destinationOffset, uint16_t count) {
  uint32_t from = LinearAddress(sourceSegment, sourceOffset);
  uint32_t to = LinearAddress(destinationSegment, destinationOffset);
  bool apart = to >= from + count || from >= to + count;
  bool unwrapped = sourceOffset + count <= 0x10000 && destinationOffset + count <= 0x10000 &&
                   from + count <= 0x100000 && to + count <= 0x100000;
  if (apart && unwrapped) {
    if (ReachesScreen(to, count)) screenWritten = true;
    // Every destination byte may then be rewritten, with its own value
    // where the source has 0: eight at a time with a mask of the source's
    // non-zero bytes, no branch on any pixel.
    const uint8_t* source = memoryBase + from;
    uint8_t* destination = memoryBase + to;
    constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
      uint64_t s, d;
      __builtin_memcpy(&s, source + i, 8);
      __builtin_memcpy(&d, destination + i, 8);
      uint64_t nonZero = (((s & Low7) + Low7) | s) & ~Low7;  // the top bit of each non-zero byte
      uint64_t mask = (nonZero >> 7) * 0xFF;
      d = (s & mask) | (d & ~mask);
      __builtin_memcpy(destination + i, &d, 8);
    }
    for (; i < count; ++i) {
      if (source[i] != 0) destination[i] = source[i];
    }
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t value = ReadByte(sourceSegment, static_cast<uint16_t>(sourceOffset + i));
    if (value != 0) WriteByte(destinationSegment, static_cast<uint16_t>(destinationOffset + i), value);
  }
}

}  // namespace pc
