// The CRT look as the captures draw it: the double scan's dark lines, the
// aperture's stripes and the bloom's glow, each where it belongs.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "host/picture/crt_look.h"
#include "host/picture/sharp_scaler.h"
#include "host/picture/view_image.h"

namespace {

uint32_t Red(uint32_t rgb) { return rgb >> 16; }
uint32_t Green(uint32_t rgb) { return rgb >> 8 & 0xFF; }
uint32_t Sum(uint32_t rgb) { return Red(rgb) + Green(rgb) + (rgb & 0xFF); }

// A picture of one colour, but for the pixels given colour 1.
host::Picture Flat(int width, int height, uint8_t grey, std::vector<std::pair<int, int>> lit = {}) {
  host::Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 0),
                        std::vector<uint8_t>(768, 0)};
  for (int c = 0; c < 3; ++c) picture.palette[c] = grey, picture.palette[3 + c] = 255;
  for (auto [x, y] : lit) picture.pixels[static_cast<size_t>(y) * width + x] = 1;
  return picture;
}

const host::View Crt{host::Scaling::Sharp, false, host::Look::Crt};

// Each of the 200 rows is two lines of the double scan, the second darker:
// at 1600 x 1200 a row is 6 output rows, 3 a line.
TEST(CrtLook, EachRowIsTwoScanLinesTheSecondDarker) {
  host::Picture picture = Flat(320, 200, 200);
  std::vector<uint32_t> out = host::ViewImage(picture, 1600, 1200, Crt);
  for (int row : {0, 1, 99, 199}) {
    for (int line = 0; line < 6; ++line) {
      uint32_t first = Sum(out[static_cast<size_t>(row * 6) * 1600 + 800 + line % 3]);
      uint32_t here = Sum(out[static_cast<size_t>(row * 6 + line) * 1600 + 800 + line % 3]);
      if (line < 3) {
        EXPECT_EQ(here, first) << "row " << row << ", line " << line;
      } else {
        EXPECT_LT(here * 10, first * 8) << "row " << row << ", line " << line << ": the dark line";
      }
    }
  }
  // The text screen's 400 rows are its lines: one light, one dark, at 1280 x 800.
  host::Picture text = Flat(720, 400, 200);
  std::vector<uint32_t> shown = host::ViewImage(text, 1280, 960, Crt);
  host::Viewport v = host::FitViewport(1280, 960, 720, 400, false);
  auto lineAt = [&](int line) {
    return Sum(shown[static_cast<size_t>(v.y + line * v.height / 400 + 1) * 1280 + 640]);
  };
  EXPECT_GT(lineAt(10), lineAt(11));
  EXPECT_GT(lineAt(12), lineAt(11));
}

// The aperture: output columns in turn favour red, green and blue.
TEST(CrtLook, TheApertureMaskStripesTheColumns) {
  std::vector<uint32_t> out = host::ViewImage(Flat(320, 200, 200), 1600, 1200, Crt);
  const uint32_t* row = &out[1600 * 600];
  for (int x = 0; x + 2 < 1600; x += 3) {
    EXPECT_GT(Red(row[x]), Green(row[x])) << x;
    EXPECT_GT(Green(row[x + 1]), Red(row[x + 1])) << x;
    EXPECT_GT(row[x + 2] & 0xFF, Green(row[x + 2])) << x;
  }
}

// A bright pixel glows a little beyond its own block, into the black
// around it, and nowhere far off.
TEST(CrtLook, ABrightPixelBlooms) {
  host::Picture picture = Flat(320, 200, 0, {{160, 100}});
  std::vector<uint32_t> plain = host::ViewImage(picture, 1600, 1200, host::View{});
  std::vector<uint32_t> out = host::ViewImage(picture, 1600, 1200, Crt);
  // The pixel's block is 800..804 across, 600..605 down.
  EXPECT_EQ(plain[static_cast<size_t>(600) * 1600 + 808], 0u);
  EXPECT_GT(Sum(out[static_cast<size_t>(600) * 1600 + 808]), 0u) << "beside it";
  EXPECT_GT(Sum(out[static_cast<size_t>(596) * 1600 + 802]), 0u) << "above it";
  EXPECT_EQ(out[static_cast<size_t>(600) * 1600 + 840], 0u) << "far off";
  EXPECT_EQ(out[static_cast<size_t>(100) * 1600 + 100], 0u);
}

// Kept between frames, the look draws again only the rows that changed,
// and what it keeps is what a look made afresh draws, frame by frame:
// through a pixel's change, a repeat, a palette's change, changes at the
// top and the bottom and a new size.
TEST(CrtLook, KeptBetweenFramesItDrawsWhatAFreshLookDraws) {
  struct Step {
    const char* what;
    host::Picture picture;
    int width, height;
    bool drawsAll;   // every row of the viewport
    bool drawsNone;  // no row
  };
  host::Picture dot = Flat(320, 200, 40, {{160, 100}});
  host::Picture moved = Flat(320, 200, 40, {{161, 100}});
  host::Picture edges = Flat(320, 200, 40, {{161, 100}, {0, 0}, {319, 199}});
  host::Picture greyer = edges;
  greyer.palette[0] = 90;
  host::Picture greyDot = dot;
  greyDot.palette = greyer.palette;
  const Step steps[] = {
      {"the first frame", dot, 1280, 960, true, false}, {"the dot moved", moved, 1280, 960, false, false},
      {"a repeat", moved, 1280, 960, false, true},      {"the corners", edges, 1280, 960, false, false},
      {"the palette", greyer, 1280, 960, true, false},  {"a repeat again", greyer, 1280, 960, false, true},
      {"another size", greyer, 1000, 700, true, false}, {"back to the dot", greyDot, 1000, 700, false, false},
  };
  host::CrtLook kept, handing;  // the second keeps no picture: it hands each row on
  host::SharpScaler keptScaler;
  std::vector<uint32_t> scaled, out, handed;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    host::Viewport v = host::FitViewport(step.width, step.height, 320, 200, false);
    std::vector<uint32_t> colours(256, 0);
    for (size_t i = 0; i < 256; ++i) {
      colours[i] = uint32_t{step.picture.palette[i * 3]} << 16 |
                   uint32_t{step.picture.palette[i * 3 + 1]} << 8 | step.picture.palette[i * 3 + 2];
    }
    if (!keptScaler.ConfiguredFor(320, 200, v)) {
      keptScaler.Configure(320, 200, v);
      scaled.assign(static_cast<size_t>(v.width) * v.height, 0);
      out.assign(scaled.size(), 0);
      handed.assign(scaled.size(), 0);
    }
    keptScaler.Scale(step.picture.pixels.data(), colours.data(), scaled.data(), v.width);
    const auto& drawn = kept.Apply(step.picture, v, scaled.data(), out.data(), v.width);
    int rows = 0;
    for (const auto& [first, count] : drawn) rows += count;
    if (step.drawsAll) {
      EXPECT_EQ(rows, v.height);
    } else if (step.drawsNone) {
      EXPECT_EQ(rows, 0);
    } else {
      EXPECT_GT(rows, 0);
      EXPECT_LT(rows, v.height / 2) << "only around what changed";
    }
    std::vector<int> handedRows;
    std::mutex handing_;
    handing.Apply(step.picture, v, scaled.data(), nullptr, v.width, [&](int y, const uint32_t* pixels) {
      std::copy_n(pixels, v.width, &handed[static_cast<size_t>(y) * v.width]);
      std::lock_guard<std::mutex> hold(handing_);
      handedRows.push_back(y);
    });
    EXPECT_EQ(static_cast<int>(handedRows.size()), rows) << "each row drawn handed on once";
    EXPECT_EQ(handed, out);
    // Afresh, in a buffer of its own.
    host::SharpScaler freshScaler;
    freshScaler.Configure(320, 200, v);
    std::vector<uint32_t> freshScaled(scaled.size(), 0), freshOut(scaled.size(), 0);
    freshScaler.Scale(step.picture.pixels.data(), colours.data(), freshScaled.data(), v.width);
    host::CrtLook().Apply(step.picture, v, freshScaled.data(), freshOut.data(), v.width);
    size_t differing = 0;
    for (size_t i = 0; i < out.size(); ++i) differing += out[i] != freshOut[i];
    EXPECT_EQ(differing, 0u);
  }
}

}  // namespace
