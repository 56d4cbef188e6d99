/*
 * Keeps only the blocks in use, sorted by segment, and finds free memory as the gaps around them.
 */
#include "vpc/dos_memory.h"

#include <algorithm>

namespace vpc {

std::optional<uint16_t> DosMemory::Allocate(uint16_t paragraphs) {
  uint32_t candidate = first_;
  uint32_t end = first_ + paragraphs_;
  for (const auto& [segment, size] : blocks_) {
    // With first_ 0x1800 and a block at 0x1900, the gap is 0x100 paragraphs: a request for 0x100
    // fits, 0x101 moves on.
    if (segment - candidate >= paragraphs) break;
    candidate = segment + size;
  }
  if (candidate + paragraphs > end) return std::nullopt;
  blocks_[candidate] = paragraphs;
  return static_cast<uint16_t>(candidate);
}

bool DosMemory::Release(uint16_t segment) { return blocks_.erase(segment) == 1; }

uint32_t DosMemory::LargestFree() const {
  uint32_t largest = 0;
  uint32_t candidate = first_;
  for (const auto& [segment, size] : blocks_) {
    largest = std::max(largest, segment - candidate);
    candidate = segment + size;
  }
  return std::max(largest, first_ + paragraphs_ - candidate);
}

}  // namespace vpc
