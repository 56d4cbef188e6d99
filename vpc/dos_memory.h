// DOS's memory blocks, first fit, counted in 16-byte paragraphs inside the
// free part of conventional memory.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace vpc {

class DosMemory {
 public:
  DosMemory(uint16_t firstSegment, uint32_t paragraphs) : first_(firstSegment), paragraphs_(paragraphs) {}

  // The block's segment, or nothing when no free stretch is large enough.
  std::optional<uint16_t> Allocate(uint16_t paragraphs);
  bool Release(uint16_t segment);
  uint32_t LargestFree() const;
  size_t BlocksInUse() const { return blocks_.size(); }

 private:
  uint16_t first_;
  uint32_t paragraphs_;
  std::map<uint32_t, uint32_t> blocks_;  // segment -> paragraphs
};

}  // namespace vpc
