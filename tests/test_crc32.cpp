#include "host/record/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Way {
  host::CrcWay way;
  const char* name;
};
const Way ways[] = {{host::CrcWay::Tables, "by tables"},
                    {host::CrcWay::Folding, "by folding"},
                    {host::CrcWay::WideFolding, "by wide folding"}};

uint32_t Zlib(uint32_t crc, const uint8_t* data, size_t size) {
  return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

// Sizes about each place where a way changes its step: the tables' eight
// bytes, a lane's 16, the folds' 128 and 256 bytes and their tails, the
// DAC's 768 and the screen's 64000.
const size_t sizes[] = {0,   1,   7,   8,   9,   15,  16,  17,  127, 128,  129,  255,   256,  257,
                        271, 272, 383, 384, 511, 512, 513, 767, 768, 1000, 4095, 64000, 65537};

// Bytes enough for the longest size at any alignment the tests take.
std::vector<uint8_t> RandomBytes(std::mt19937& random) {
  std::vector<uint8_t> bytes(65537 + 64);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

TEST(Crc32, EveryWayGivesZlibsValueAtEverySizeStartAndAlignment) {
  std::mt19937 random(7);
  const std::vector<uint8_t> bytes = RandomBytes(random);
  for (const Way& w : ways) {
    if (!host::CanUse(w.way)) continue;
    for (size_t size : sizes) {
      for (size_t offset : {0, 1, 3, 8, 13}) {
        for (uint32_t start : {0u, 0xFFFFFFFFu, 0x1234ABCDu}) {
          const uint8_t* data = bytes.data() + offset;
          ASSERT_EQ(host::Crc32By(w.way, start, data, size), Zlib(start, data, size))
              << w.name << ", " << size << " bytes at " << offset << " from " << start;
        }
      }
    }
  }
  EXPECT_EQ(host::Crc32(0, bytes.data(), 64000), Zlib(0, bytes.data(), 64000)) << "the fastest way";
}

// A copy with its CRC leaves every byte copied and none beside them, and
// gives the CRC of what it copied.
TEST(Crc32, ACopyWithItsCrcCopiesExactlyAndGivesZlibsValue) {
  std::mt19937 random(11);
  const std::vector<uint8_t> bytes = RandomBytes(random);
  for (const Way& w : ways) {
    if (!host::CanUse(w.way)) continue;
    for (size_t size : sizes) {
      for (size_t offset : {0, 5}) {
        std::vector<uint8_t> to(size + 2 * 64, 0xA5);
        const uint8_t* from = bytes.data() + offset;
        ASSERT_EQ(host::Crc32CopyBy(w.way, 0x1234ABCDu, to.data() + 64 + offset, from, size),
                  Zlib(0x1234ABCDu, from, size))
            << w.name << ", " << size << " bytes at " << offset;
        ASSERT_TRUE(std::equal(from, from + size, to.begin() + 64 + static_cast<ptrdiff_t>(offset)))
            << w.name << ", " << size;
        for (size_t i = 0; i < to.size(); ++i) {
          if (i < 64 + offset || i >= 64 + offset + size) {
            ASSERT_EQ(to[i], 0xA5) << w.name << ", " << size << " at " << i;
          }
        }
      }
    }
  }
  std::vector<uint8_t> to(64000);
  EXPECT_EQ(host::Crc32Copy(0, to.data(), bytes.data(), 64000), Zlib(0, bytes.data(), 64000))
      << "the fastest way";
}

// A copy over part of a message gives the CRC of the whole message as it
// is then, from the CRC before and the copied bytes alone: over its start,
// its middle and its end, by every way, up to and past the shifts' tables
// (65536 bytes after the copy).
TEST(Crc32, ACopyIntoAMessageGivesTheWholeMessagesNewCrc) {
  std::mt19937 random(13);
  for (const Way& w : ways) {
    if (!host::CanUse(w.way)) continue;
    for (size_t length : {64000, 200000}) {
      std::vector<uint8_t> message(length);
      for (uint8_t& b : message) b = static_cast<uint8_t>(random());
      for (size_t size : sizes) {
        if (size > length) continue;
        for (size_t at : {size_t{0}, (length - size) / 3, length - size}) {
          std::vector<uint8_t> before = message;
          std::vector<uint8_t> from(size);
          for (uint8_t& b : from) b = static_cast<uint8_t>(random());
          uint32_t crc = Zlib(0, before.data(), length);
          uint32_t after =
              host::Crc32CopyIntoBy(w.way, crc, message.data() + at, from.data(), size, length - at - size);
          std::copy(from.begin(), from.end(), before.begin() + static_cast<ptrdiff_t>(at));
          ASSERT_EQ(message, before) << w.name << ": the copy, " << size << " bytes at " << at;
          ASSERT_EQ(after, Zlib(0, message.data(), length))
              << w.name << ", " << size << " bytes at " << at << " of " << length;
        }
      }
    }
  }
}

}  // namespace
