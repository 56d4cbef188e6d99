// Byte access and the sprite row copy on real-mode memory under DOS. A
// single byte's segment goes into FS, so that DS and ES keep the program's
// own segment as the compiler expects; the row copy sets DS and ES for
// itself and puts them back.
//
// The far bytes are none of the compiler's objects: the program reaches
// them only through these and the PC interface's calls, so the byte
// access need not tell the compiler that its memory changes, and the
// compiler may keep the show's own variables in registers across a pixel
// loop. Being volatile, the accesses stay in their order among themselves.
// The offset is taken zero-extended in any 32-bit register.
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

inline void CopyNonZeroBytes(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
                             uint16_t destinationOffset, uint16_t count) {
  uint16_t bulk = 0;
  if (platform::InDoublewords(sourceSegment, sourceOffset, destinationSegment, destinationOffset, count)) {
    bulk = static_cast<uint16_t>(count >> 2);
    count &= 3;
  }
  // Four source bytes at a time: all zero (the common case in a sprite's
  // margins) costs one test; otherwise each byte is tested and written.
  // Then the rest a byte at a time.
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %w[to], %%es\n\t"
      "movw %w[from], %%ds\n\t"
      "cld\n\t"
      "jcxz 3f\n"
      "1:\n\t"
      "lodsl\n\t"
      "testl %%eax, %%eax\n\t"
      "jz 2f\n\t"
      "testb %%al, %%al\n\t"
      "jz 4f\n\t"
      "movb %%al, %%es:(%%di)\n"
      "4:\n\t"
      "testb %%ah, %%ah\n\t"
      "jz 5f\n\t"
      "movb %%ah, %%es:1(%%di)\n"
      "5:\n\t"
      "shrl $16, %%eax\n\t"
      "testb %%al, %%al\n\t"
      "jz 6f\n\t"
      "movb %%al, %%es:2(%%di)\n"
      "6:\n\t"
      "testb %%ah, %%ah\n\t"
      "jz 2f\n\t"
      "movb %%ah, %%es:3(%%di)\n"
      "2:\n\t"
      "addw $4, %%di\n\t"
      "loop 1b\n"
      "3:\n\t"
      "testw %%bx, %%bx\n\t"
      "jz 8f\n"
      "7:\n\t"
      "lodsb\n\t"
      "testb %%al, %%al\n\t"
      "jz 9f\n\t"
      "movb %%al, %%es:(%%di)\n"
      "9:\n\t"
      "incw %%di\n\t"
      "decw %%bx\n\t"
      "jnz 7b\n"
      "8:\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "+S"(sourceOffset), "+D"(destinationOffset), "+c"(bulk), "+b"(count), [from] "+a"(sourceSegment)
      : [to] "d"(destinationSegment)
      : "memory", "cc");
}

}  // namespace pc
