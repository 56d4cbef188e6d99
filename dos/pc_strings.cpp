// The PC interface's memory moves on DOS: string instructions with segment
// registers. Each leaves memory exactly as the instruction it is named
// after (rep stosw, rep movsw), lowest address first, but moves
// four bytes at a time where that gives the same bytes (pc_memory.h's
// InDoublewords).
#include "pc/pc.h"

namespace pc {

void FillWords(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count) {
  if (platform::WithinSegment(offset, static_cast<uint32_t>(count) * 2)) {
    // Pairs of words, then the odd one.
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[segment], %%es\n\t"
        "cld\n\t"
        "shrw $1, %%cx\n\t"
        "rep stosl\n\t"
        "adcw %%cx, %%cx\n\t"
        "rep stosw\n\t"
        "popw %%es"
        : "+D"(offset), "+c"(count)
        : [segment] "r"(segment), "a"(value * 0x10001u)
        : "memory", "cc");
    return;
  }
  asm volatile(
      "pushw %%es\n\t"
      "movw %w[segment], %%es\n\t"
      "cld\n\t"
      "rep stosw\n\t"
      "popw %%es"
      : "+D"(offset), "+c"(count)
      : [segment] "r"(segment), "a"(value)
      : "memory", "cc");
}

void CopyWords(uint16_t sourceSegment, uint16_t sourceOffset, uint16_t destinationSegment,
               uint16_t destinationOffset, uint16_t count) {
  if (platform::InDoublewords(sourceSegment, sourceOffset, destinationSegment, destinationOffset,
                              static_cast<uint32_t>(count) * 2)) {
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %w[to], %%es\n\t"
        "movw %w[from], %%ds\n\t"
        "cld\n\t"
        "shrw $1, %%cx\n\t"
        "rep movsl\n\t"
        "adcw %%cx, %%cx\n\t"
        "rep movsw\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+S"(sourceOffset), "+D"(destinationOffset), "+c"(count)
        : [from] "a"(sourceSegment), [to] "d"(destinationSegment)
        : "memory", "cc");
    return;
  }
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %w[to], %%es\n\t"
      "movw %w[from], %%ds\n\t"
      "cld\n\t"
      "rep movsw\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "+S"(sourceOffset), "+D"(destinationOffset), "+c"(count)
      : [from] "a"(sourceSegment), [to] "d"(destinationSegment)
      : "memory", "cc");
}

}  // namespace pc
