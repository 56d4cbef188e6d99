// Byte access and the row copies on real-mode memory under DOS, inline: the
// show calls them in its inner loops. DS and ES keep the program's own
// segment, as the compiler expects: a single byte's segment goes into FS,
// a bound segment's into GS (which only the sprite row copy also uses);
// the row copies read through FS and write through GS, or through ES for
// the string moves, which is then put back from SS (start-up made SS the
// program's one segment). The direction flag is clear, as start-up left it
// and the compiler keeps it.
//
// The far bytes are none of the compiler's objects: the program reaches
// them only through these and the PC interface's calls, so the byte
// access need not tell the compiler that its memory changes, and the
// compiler may keep the show's own variables in registers across a pixel
// loop. Being volatile, the accesses stay in their order among themselves.
// A single byte's offset is taken zero-extended in any 32-bit register.
#pragma once

#include <stdint.h>

namespace pc {

inline uint8_t ReadByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset)));
  return value;
}

inline void WriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value));
}

// One segment's bytes, read or written many in a row: the segment goes
// into GS once, when this is made, and each access is one instruction
// through a 16-bit index (which wraps in its segment as the offset does).
class BoundSegment {
 public:
  explicit BoundSegment(uint16_t segment) { asm volatile("movw %w0, %%gs" : : "r"(segment)); }
  uint8_t Read(uint16_t offset) const {
    uint8_t value;
    asm volatile("movb %%gs:(%w1), %0" : "=q"(value) : "b"(offset));
    return value;
  }
  void Write(uint16_t offset, uint8_t value) const {
    asm volatile("movb %1, %%gs:(%w0)" : : "b"(offset), "q"(value));
  }
};

namespace platform {

inline bool WithinSegment(uint16_t offset, uint32_t bytes) { return offset + bytes <= 0x10000; }

// Whether a forward move of `bytes` four at a time leaves memory as one a
// byte (or a word) at a time does: neither offset wraps its segment, and
// the destination does not start one to three bytes above the source,
// where the byte move would read bytes it has just written.
inline bool InDoublewords(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
                          uint16_t destinationOffset, uint32_t bytes) {
  int32_t distance = static_cast<int32_t>((static_cast<uint32_t>(destinationSegment) - sourceSegment) << 4) +
                     destinationOffset - sourceOffset;
  return WithinSegment(sourceOffset, bytes) && WithinSegment(destinationOffset, bytes) &&
         (distance <= 0 || distance >= 4);
}

}  // namespace platform

inline void CopyBytes(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
                      uint16_t destinationOffset, uint16_t count) {
  // Doublewords for the bulk and bytes for the rest, or bytes throughout.
  uint16_t bulk = 0;
  if (platform::InDoublewords(sourceSegment, sourceOffset, destinationSegment, destinationOffset, count)) {
    bulk = static_cast<uint16_t>(count >> 2);
    count &= 3;
  }
  asm volatile(
      "movw %[to], %%es\n\t"
      "movw %[from], %%fs\n\t"
      "rep movsl %%fs:(%%si), %%es:(%%di)\n\t"
      "movw %%bx, %%cx\n\t"
      "rep movsb %%fs:(%%si), %%es:(%%di)\n\t"
      "movw %%ss, %%bx\n\t"
      "movw %%bx, %%es"
      : "+S"(sourceOffset), "+D"(destinationOffset), "+c"(bulk), "+b"(count)
      : [from] "rm"(sourceSegment), [to] "rm"(destinationSegment)
      : "memory", "cc");
}

inline void CopyNonZeroBytes(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
                             uint16_t destinationOffset, uint16_t count) {
  uint16_t bulk = 0;
  if (platform::InDoublewords(sourceSegment, sourceOffset, destinationSegment, destinationOffset, count)) {
    bulk = static_cast<uint16_t>(count >> 2);
    count &= 3;
  }
  // Four source bytes at a time: all zero (the common case in a sprite's
  // margins) costs one test; otherwise each byte is tested and written.
  // Then the rest a byte at a time. A destination byte is found at BX + SI
  // (its distance from the source, wrapping as the offsets do), so only SI
  // moves.
  uint16_t distance = static_cast<uint16_t>(destinationOffset - sourceOffset);
  asm volatile(
      "movw %[to], %%gs\n\t"
      "movw %[from], %%fs\n\t"
      "jcxz 3f\n"
      "1:\n\t"
      "lodsl %%fs:(%%si), %%eax\n\t"
      "testl %%eax, %%eax\n\t"
      "jz 2f\n\t"
      "testb %%al, %%al\n\t"
      "jz 4f\n\t"
      "movb %%al, %%gs:-4(%%bx,%%si)\n"
      "4:\n\t"
      "testb %%ah, %%ah\n\t"
      "jz 5f\n\t"
      "movb %%ah, %%gs:-3(%%bx,%%si)\n"
      "5:\n\t"
      "shrl $16, %%eax\n\t"
      "testb %%al, %%al\n\t"
      "jz 6f\n\t"
      "movb %%al, %%gs:-2(%%bx,%%si)\n"
      "6:\n\t"
      "testb %%ah, %%ah\n\t"
      "jz 2f\n\t"
      "movb %%ah, %%gs:-1(%%bx,%%si)\n"
      "2:\n\t"
      "loop 1b\n"
      "3:\n\t"
      "testw %%dx, %%dx\n\t"
      "jz 8f\n"
      "7:\n\t"
      "lodsb %%fs:(%%si), %%al\n\t"
      "testb %%al, %%al\n\t"
      "jz 9f\n\t"
      "movb %%al, %%gs:-1(%%bx,%%si)\n"
      "9:\n\t"
      "decw %%dx\n\t"
      "jnz 7b\n"
      "8:"
      : "+S"(sourceOffset), "+c"(bulk), "+d"(count)
      : [from] "rm"(sourceSegment), [to] "rm"(destinationSegment), "b"(distance)
      : "eax", "memory", "cc");
}

}  // namespace pc
