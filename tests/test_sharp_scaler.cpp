/*
 * Checks scaled pictures pixel by pixel in two ways. The parameterised tests keep one scaler and
 * one destination through a series of small changes and compare each result with a full redraw by
 * a new scaler, once from colours and once from palette indices. The plain tests at the end work
 * out the expected source pixel from the geometry instead, so a mistake shared by both scalers
 * would still show. In all of them FitViewport gives the output size, Configure takes it, and only
 * then is Scale called.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "host/picture/sharp_scaler.h"
#include "host/picture/viewport.h"

namespace {

struct Size {
  int width, height;
};

// One scaler kept across a run of pictures writes only what changed into a
// destination that keeps the rest; whatever it leaves must still be what a
// scaler starting afresh would write.
class SharpScalerUpdates : public ::testing::TestWithParam<std::pair<Size, Size>> {
 protected:
  // A scaler made here has no earlier picture to compare with, so it has to write every pixel. The
  // zeroed buffer makes any pixel it misses show up as black.
  std::vector<uint32_t> Fresh(const std::vector<uint32_t>& source, const host::Viewport& v) {
    std::vector<uint32_t> out(static_cast<size_t>(v.width) * v.height, 0);
    host::SharpScaler scaler;
    scaler.Configure(picture_.width, picture_.height, v);
    scaler.Scale(source.data(), out.data(), v.width);
    return out;
  }
  Size picture_ = GetParam().first;
};

TEST_P(SharpScalerUpdates, MatchAScalerThatStartsAfresh) {
  const Size window = GetParam().second;
  // Buffers and row lengths below follow the viewport, not the window, as the fitted picture may
  // be smaller.
  const host::Viewport v =
      host::FitViewport(window.width, window.height, picture_.width, picture_.height, false);
  // The fixed seed gives the same picture in every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<uint32_t> source(static_cast<size_t>(picture_.width) * picture_.height);
  for (uint32_t& p : source) p = random() & 0xFFFFFF;
  host::SharpScaler scaler;
  scaler.Configure(picture_.width, picture_.height, v);
  std::vector<uint32_t> kept(static_cast<size_t>(v.width) * v.height, 0);
  scaler.Scale(source.data(), kept.data(), v.width);

  auto at = [&](int x, int y) -> uint32_t& { return source[static_cast<size_t>(y) * picture_.width + x]; };
  const int w = picture_.width, h = picture_.height;
  struct Change {
    const char* what;
    std::vector<std::pair<int, int>> pixels;
  };
  // The chunks are 16 pixels wide, so columns 15 and 16 lie on either side of an edge, where a
  // blend can reach into the neighbouring chunk. The changes add up from one entry to the next.
  const Change changes[] = {
      {"nothing", {}},
      {"the last pixel of a chunk", {{15, 40}}},
      {"the first pixel of the next", {{16, 41}}},
      {"the corners", {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}},
      {"pixels scattered over the picture", {{3, 5}, {100, 5}, {200, 90}, {w - 17, 150}, {w / 2, h / 2}}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // The remainders keep the places inside small pictures: in the 300 by 7 one, row 40 becomes
    // row 5. The XOR flips one bit in each colour byte, so the pixel is sure to differ.
    for (auto [x, y] : change.pixels) at(x % w, y % h) ^= 0x804020;
    // Copied before Scale, which writes into kept.
    std::vector<uint32_t> before = kept;
    const auto& spans = scaler.Scale(source.data(), kept.data(), v.width);
    EXPECT_EQ(kept, Fresh(source, v));
    EXPECT_EQ(spans.empty(), change.pixels.empty());
    // Rows outside the spans it gives are left as they were.
    std::vector<bool> inSpan(static_cast<size_t>(v.height), false);
    // A span is a first row and a count: 10 and 3 would cover rows 10, 11 and 12. It may include
    // rows that did not change; only a change outside the spans is an error.
    for (auto [first, count] : spans) {
      for (int y = first; y < first + count; ++y) inSpan[static_cast<size_t>(y)] = true;
    }
    for (int y = 0; y < v.height; ++y) {
      if (inSpan[static_cast<size_t>(y)]) continue;
      auto row = [&](const std::vector<uint32_t>& image) {
        return std::vector<uint32_t>(image.begin() + static_cast<long>(y) * v.width,
                                     image.begin() + static_cast<long>(y + 1) * v.width);
      };
      // ASSERT stops at the first bad row, which saves hundreds of messages for one mistake.
      ASSERT_EQ(row(kept), row(before)) << "row " << y << " changed outside the spans";
    }
  }
  // A new palette changes every pixel.
  for (uint32_t& p : source) p = ~p & 0xFFFFFF;
  scaler.Scale(source.data(), kept.data(), v.width);
  EXPECT_EQ(kept, Fresh(source, v));
}

// From palette indices: a changed index, or a changed colour of the
// palette, redraws its pixels and no others need it.
TEST_P(SharpScalerUpdates, FromIndicesMatchAScalerThatStartsAfreshFromColours) {
  const Size window = GetParam().second;
  const host::Viewport v =
      host::FitViewport(window.width, window.height, picture_.width, picture_.height, false);
  std::mt19937 random(11);
  std::vector<uint8_t> indices(static_cast<size_t>(picture_.width) * picture_.height);
  // Indices start at 39 or less and the changes below raise them to 40 at most, so palette entry
  // 200 stays without a pixel.
  for (uint8_t& i : indices) i = static_cast<uint8_t>(random() % 40);  // a few colours, each used often
  uint32_t colours[256];
  for (uint32_t& c : colours) c = random() & 0xFFFFFF;
  // Holds the indices and colours by reference, so each call gives the picture as it stands at
  // that moment.
  auto mapped = [&] {
    std::vector<uint32_t> rgb(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) rgb[i] = colours[indices[i]];
    return rgb;
  };
  host::SharpScaler scaler;
  scaler.Configure(picture_.width, picture_.height, v);
  std::vector<uint32_t> kept(static_cast<size_t>(v.width) * v.height, 0);
  scaler.Scale(indices.data(), colours, kept.data(), v.width);
  ASSERT_EQ(kept, Fresh(mapped(), v));

  const int w = picture_.width, h = picture_.height;
  struct Change {
    const char* what;
    std::vector<std::pair<int, int>> pixels;  // each given the next index
    std::vector<int> entries;                 // each given a new colour
    // Whether spans are expected. A changed entry that no pixel uses must give none, so a new
    // palette alone is no reason to redraw.
    bool anything;
  };
  const Change changes[] = {
      {"nothing", {}, {}, false},
      {"indices across a chunk's edge", {{15, 3}, {16, 4}, {w - 1, h - 1}}, {}, true},
      {"one colour of the palette", {}, {7}, true},
      {"a colour no pixel has", {}, {200}, false},
      {"an index and a colour", {{w / 3, h / 2}}, {0}, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // The next index is within the 256 colours filled above: 39 becomes 40.
    for (auto [x, y] : change.pixels) ++indices[static_cast<size_t>(y % h) * w + x % w];
    for (int e : change.entries) colours[e] ^= 0x406080;
    const auto& spans = scaler.Scale(indices.data(), colours, kept.data(), v.width);
    EXPECT_EQ(kept, Fresh(mapped(), v));
    // Looked at apart from the pixels, because a needless redraw would leave the same picture and
    // pass the comparison.
    EXPECT_EQ(!spans.empty(), change.anything);
  }
}

// Test names may hold only letters, digits and underscores, and must differ within the suite; this
// gives, say, 320x200_in_1280x960.
std::string ViewportName(const ::testing::TestParamInfo<std::pair<Size, Size>>& instance) {
  const Size& source = instance.param.first;
  const Size& window = instance.param.second;
  return std::to_string(source.width) + "x" + std::to_string(source.height) + "_in_" +
         std::to_string(window.width) + "x" + std::to_string(window.height);
}

// The scale factors are 4 by 4.8, 5 by 6, 3.125 by 3.75 and, for the text screen, about 1.78 by
// 2.4. The last width, 300, is 18 chunks of 16 and a rest of 12.
INSTANTIATE_TEST_SUITE_P(
    Viewports, SharpScalerUpdates,
    ::testing::Values(
        std::make_pair(Size{320, 200}, Size{1280, 960}),   // whole multiples across, filtered down
        std::make_pair(Size{320, 200}, Size{1600, 1200}),  // whole multiples both ways
        std::make_pair(Size{320, 200}, Size{1000, 750}),   // filtered both ways
        std::make_pair(Size{720, 400}, Size{1280, 960}),   // the text screen, filtered across
        std::make_pair(Size{300, 7}, Size{410, 300})),     // a width that is no multiple of the chunks
    ViewportName);

TEST(SharpScaler, WholeMultiplesGiveEveryPixelTheSameBlock) {
  const host::Viewport v = host::FitViewport(1600, 1200, 320, 200, false);
  ASSERT_EQ(v.prescaleX, 5);
  ASSERT_EQ(v.prescaleY, 6);
  std::vector<uint32_t> source(320 * 200);
  // Multiplying by an odd number and keeping 24 bits gives each of the 64000 pixels a colour of
  // its own, so a pixel taken from the wrong place cannot match by chance.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  std::vector<uint32_t> out(1600 * 1200, 0);
  host::SharpScaler scaler;
  scaler.Configure(320, 200, v);
  scaler.Scale(source.data(), out.data(), 1600);
  size_t wrong = 0;
  // Each source pixel becomes a block 5 wide and 6 high: output column 7, row 13 comes from column
  // 1, row 2. Misses are counted so that one fault does not print up to 1.9 million failures.
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x)
      wrong += out[static_cast<size_t>(y) * 1600 + x] != source[(y / 6) * 320 + x / 5];
  }
  EXPECT_EQ(wrong, 0u);
}

// Nearest neighbour all the way: each output pixel is the source pixel
// under its centre, with no blend, whatever the multiples.
TEST(SharpScaler, NearestTakesThePixelUnderEachCentre) {
  std::vector<uint32_t> source(320 * 200);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  // In the second size, 1280 is 4 times the width but 960 is 4.8 times the height, so source rows
  // must get 4 or 5 lines each without a blend.
  for (Size window : {Size{1000, 750}, Size{1280, 960}, Size{700, 437}}) {
    SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height));
    const host::Viewport v =
        host::FitViewport(window.width, window.height, 320, 200, false, host::Scaling::Nearest);
    std::vector<uint32_t> out(static_cast<size_t>(v.width) * v.height, 0);
    host::SharpScaler scaler;
    scaler.Configure(320, 200, v);
    scaler.Scale(source.data(), out.data(), v.width);
    size_t wrong = 0;
    for (int y = 0; y < v.height; ++y) {
      // The half moves from the edge of the output pixel to its centre before scaling back. Across
      // a width of 1000, column 2 gives 2.5 * 0.32 = 0.8, source column 0, and column 3 gives
      // 1.12, source column 1.
      int sy = static_cast<int>((y + 0.5) * 200 / v.height);
      for (int x = 0; x < v.width; ++x) {
        int sx = static_cast<int>((x + 0.5) * 320 / v.width);
        wrong += out[static_cast<size_t>(y) * v.width + x] != source[static_cast<size_t>(sy) * 320 + sx];
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
}

}  // namespace
