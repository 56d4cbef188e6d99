/*
 * Turns byte-wide port accesses into table entries, with separate positions for reading and
 * writing, and hands out a new version number only when asked after a change.
 */
#include "vpc/dac.h"

namespace vpc {

namespace {
constexpr uint8_t ChannelMask = 0x3F;
// Handed out in order, so that no two tables ever had the same version.
uint64_t lastVersion = 0;
}  // namespace

uint64_t Dac::Version() const {
  if (changed_) {
    version_ = ++lastVersion;
    changed_ = false;
  }
  return version_;
}

uint8_t Dac::ReadData() {
  uint8_t value = table_[readIndex_ * 3 + readChannel_];
  if (++readChannel_ == 3) {
    readChannel_ = 0;
    ++readIndex_;
  }
  return value;
}

void Dac::WriteData(uint8_t value) {
  pending_[writeChannel_] = value & ChannelMask;
  if (++writeChannel_ == 3) {
    for (int c = 0; c < 3; ++c) {
      uint8_t& entry = table_[writeIndex_ * 3 + c];
      // Writing the colours already there leaves the version as it was.
      changed_ |= entry != pending_[c];
      entry = pending_[c];
    }
    writeChannel_ = 0;
    // The 8-bit index wraps from 255 to 0.
    ++writeIndex_;
  }
}

void Dac::Load(const std::array<uint8_t, Entries * 3>& table) {
  for (std::size_t i = 0; i < table.size(); ++i) table_[i] = table[i] & ChannelMask;
  changed_ = true;
}

}  // namespace vpc
