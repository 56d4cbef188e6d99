// The block operations on frames: fills, copies and rectangle copies.
#include <gtest/gtest.h>

#include "display/display.h"
#include "show/runtime.h"
#include "tests/virtual_pc_fixture.h"

namespace {

class Blocks : public testing_support::OnVirtualPc {
 protected:
  void SetUp() override {
    a = AllocateBlock(FrameBytes);
    b = AllocateBlock(FrameBytes);
    Paint(a, 0x11);
    Paint(b, 0xEE);
  }
  void Paint(Frame f, uint8_t base) {
    for (uint32_t i = 0; i < FrameBytes; ++i) Set(f, i, static_cast<uint8_t>(base + i % 7));
  }
  uint8_t At(Frame f, uint32_t offset) const {
    return machine.RealMemory().Read(f.segment, static_cast<uint16_t>(offset));
  }
  void Set(Frame f, uint32_t offset, uint8_t v) {
    machine.RealMemory().Write(f.segment, static_cast<uint16_t>(offset), v);
  }
  Frame a{}, b{};
};

TEST_F(Blocks, FillAndCopyCoverWholeWordsOnly) {
  struct Case {
    uint16_t count;
    uint32_t lastWritten;  // one past
  };
  for (Case c : {Case{64000, 64000}, Case{63999, 63998}, Case{1, 0}, Case{0, 0}, Case{7, 6}}) {
    SCOPED_TRACE(c.count);
    Paint(a, 0x11);
    Paint(b, 0xEE);
    FillFrame(a, c.count, 0x5A);
    for (uint32_t i = 0; i < c.lastWritten; ++i) ASSERT_EQ(At(a, i), 0x5A) << i;
    if (c.lastWritten < FrameBytes) {
      EXPECT_NE(At(a, c.lastWritten), 0x5A);
    }
    CopyFrame(a, b, c.count);
    for (uint32_t i = 0; i < c.lastWritten; ++i) ASSERT_EQ(At(b, i), 0x5A) << i;
    if (c.lastWritten < FrameBytes) {
      EXPECT_EQ(At(b, c.lastWritten), 0xEE + c.lastWritten % 7);
    }
  }
}

// A span is every byte from its offset on, an odd last one included, and
// not one byte either side of it.
TEST_F(Blocks, FillSpanSetsExactlyItsBytes) {
  struct Case {
    uint16_t offset;
    uint16_t count;
  };
  for (Case c : {Case{13038, 8}, Case{101, 9}, Case{100, 1}, Case{0, 255}, Case{63745, 255}, Case{500, 0}}) {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.count);
    Paint(a, 0x11);
    FillSpan(a, c.offset, c.count, 0x5A);
    for (uint32_t i = 0; i < FrameBytes; ++i) {
      bool inside = i >= c.offset && i < static_cast<uint32_t>(c.offset) + c.count;
      ASSERT_EQ(At(a, i), inside ? 0x5A : 0x11 + i % 7) << i;
    }
  }
}

TEST_F(Blocks, FillDoesNotReachBeyondTheFrame) {
  // The byte after the 64000 of a block belongs to whatever follows it.
  uint8_t after = machine.RealMemory().Read(static_cast<uint16_t>(a.segment + 4000), 0);
  FillFrame(a, FrameBytes, 0x33);
  EXPECT_EQ(machine.RealMemory().Read(static_cast<uint16_t>(a.segment + 4000), 0), after);
}

TEST_F(Blocks, CopyBlockCopiesInclusiveRowsAndExclusiveColumns) {
  FillFrame(b, FrameBytes, 0);
  CopyBlock(112, 40, 259, 140, 112, 40, a, b);
  uint32_t copied = 0;
  for (uint32_t y = 0; y < 200; ++y) {
    for (uint32_t x = 0; x < 320; ++x) {
      bool inside = y >= 40 && y <= 140 && x >= 112 && x < 259;
      uint32_t offset = y * 320 + x;
      if (inside) {
        ASSERT_EQ(At(b, offset), At(a, offset)) << x << "," << y;
        ++copied;
      } else {
        ASSERT_EQ(At(b, offset), 0) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(copied, 101u * 147u);
}

TEST_F(Blocks, CopyBlockMovesToItsDestination) {
  FillFrame(b, FrameBytes, 0);
  CopyBlock(10, 20, 13, 21, 100, 150, a, b);
  for (uint32_t row = 0; row < 2; ++row) {
    for (uint32_t col = 0; col < 3; ++col) {
      EXPECT_EQ(At(b, (150 + row) * 320 + 100 + col), At(a, (20 + row) * 320 + 10 + col));
    }
    EXPECT_EQ(At(b, (150 + row) * 320 + 103), 0);
  }
}

TEST_F(Blocks, EmptyRectanglesCopyNothing) {
  FillFrame(b, FrameBytes, 0);
  CopyBlock(10, 21, 20, 20, 10, 21, a, b);           // y2 < y1
  CopyBlock(10, 20, 10, 30, 10, 20, a, b);           // x2 = x1: no column
  CopyBlockTransparent(10, 21, 20, 20, 0, 0, a, b);  // y2 < y1
  CopyBlockTransparent(21, 20, 20, 30, 0, 0, a, b);  // x2 < x1
  for (uint32_t i = 0; i < FrameBytes; ++i) ASSERT_EQ(At(b, i), 0) << i;
}

TEST_F(Blocks, TransparentCopySkipsColourZeroAndIncludesX2) {
  // A 17 x 17 glyph square with a hole in it.
  FillFrame(a, FrameBytes, 0);
  for (uint32_t y = 143; y <= 159; ++y) {
    for (uint32_t x = 57; x <= 73; ++x) Set(a, y * 320 + x, (x + y) % 3 == 0 ? 0 : 31);
  }
  FillFrame(b, FrameBytes, 9);
  CopyBlockTransparent(57, 143, 73, 159, 200, 10, a, b);
  for (uint32_t y = 0; y < 200; ++y) {
    for (uint32_t x = 0; x < 320; ++x) {
      bool inside = y >= 10 && y <= 26 && x >= 200 && x <= 216;
      uint8_t source = inside ? At(a, (y - 10 + 143) * 320 + (x - 200 + 57)) : 0;
      ASSERT_EQ(At(b, y * 320 + x), source != 0 ? source : 9) << x << "," << y;
    }
  }
}

TEST_F(Blocks, TransparentCopyOfAWholeSegmentRowTakesAll65536Columns) {
  // x1 = 0 and x2 = 65535: one byte more than a row primitive's count can
  // say, and the copy wraps its segment back onto its own start. Two
  // blocks of a whole segment each, so that neither reaches into the other.
  Frame from = AllocateBlock(0xFFFF);
  Frame to = AllocateBlock(0xFFFF);
  for (uint32_t i = 0; i < 0x10000; ++i) Set(from, i, i % 5 == 1 ? 0 : static_cast<uint8_t>(i % 251 + 1));
  for (uint32_t i = 0; i < 0x10000; ++i) Set(to, i, 0xEE);
  uint16_t beyond = static_cast<uint16_t>(to.segment + 0x1000);
  uint8_t after = machine.RealMemory().Read(beyond, 0);
  CopyBlockTransparent(0, 0, 65535, 0, 0, 0, from, to);
  for (uint32_t i = 0; i < 0x10000; ++i) {
    uint8_t source = At(from, i);
    ASSERT_EQ(At(to, i), source != 0 ? source : 0xEE) << i;
  }
  EXPECT_EQ(machine.RealMemory().Read(beyond, 0), after) << "the row stays inside its segment";
}

}  // namespace
