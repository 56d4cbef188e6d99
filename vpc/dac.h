// The VGA DAC: 256 entries of three 6-bit channels behind a read index, a
// write index and one data port. Three data accesses make one entry; the
// index then moves on to the next entry by itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vpc {

class Dac {
 public:
  static constexpr int Entries = 256;

  void SetReadIndex(uint8_t index) {
    readIndex_ = index;
    readChannel_ = 0;
  }
  void SetWriteIndex(uint8_t index) {
    writeIndex_ = index;
    writeChannel_ = 0;
  }
  uint8_t ReadIndex() const { return readIndex_; }
  uint8_t WriteIndex() const { return writeIndex_; }

  uint8_t ReadData();
  // The entry changes when its third channel arrives.
  void WriteData(uint8_t value);

  // Red, green, blue of entries 0 to 255.
  const std::array<uint8_t, Entries * 3>& Table() const { return table_; }
  void Load(const std::array<uint8_t, Entries * 3>& table);
  // A number that changes whenever the table changed since it was last
  // asked, and never comes again, on any DAC: the same number, the same
  // table.
  uint64_t Version() const;

 private:
  std::array<uint8_t, Entries * 3> table_{};
  std::array<uint8_t, 3> pending_{};
  uint8_t readIndex_ = 0;
  uint8_t readChannel_ = 0;
  uint8_t writeIndex_ = 0;
  uint8_t writeChannel_ = 0;
  mutable bool changed_ = true;
  mutable uint64_t version_ = 0;
};

}  // namespace vpc
