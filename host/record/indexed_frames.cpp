#include "host/record/indexed_frames.h"

#include "host/picture/screenshot.h"
#include "host/picture/sharp_scaler.h"
#include "host/picture/viewport.h"
#include "host/record/recorder.h"

namespace host {

namespace {

// The picture as the sharp scaler draws it at width x height, put back into
// its own palette. Each pixel is sampled on its own with the scaler's taps:
// the scaler's buffers for a picture this large would be most of a
// recording's memory.
void Quantised(const Picture& picture, int width, int height, Picture& out) {
  Viewport v = FitViewport(width, height, picture.width, picture.height, true);
  const auto columns = SharpScaler::Taps(picture.width, v.prescaleX, width);
  const auto rows = SharpScaler::Taps(picture.height, v.prescaleY, height);
  int entries = static_cast<int>(picture.palette.size() / 3);
  uint32_t colours[256] = {};
  for (int e = 0; e < entries && e < 256; ++e) {
    colours[e] = static_cast<uint32_t>(picture.palette[e * 3] << 16 | picture.palette[e * 3 + 1] << 8 |
                                       picture.palette[e * 3 + 2]);
  }
  auto at = [&](int row, int column) {
    return colours[picture.pixels[static_cast<size_t>(row) * picture.width + column]];
  };
  out.width = width;
  out.height = height;
  out.palette = picture.palette;
  out.palette.resize(768, 0);
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const SharpScaler::Tap& r = rows[static_cast<size_t>(y)];
    for (int x = 0; x < width; ++x) {
      const SharpScaler::Tap& c = columns[static_cast<size_t>(x)];
      uint32_t top = Blend(at(r.first, c.first), at(r.first, c.second), c.weight);
      uint32_t bottom = Blend(at(r.second, c.first), at(r.second, c.second), c.weight);
      uint32_t colour = Blend(top, bottom, r.weight);
      int best = 0, bestDistance = 1 << 30;
      for (int e = 0; e < entries; ++e) {
        int dr = int(colour >> 16 & 0xFF) - picture.palette[e * 3];
        int dg = int(colour >> 8 & 0xFF) - picture.palette[e * 3 + 1];
        int db = int(colour & 0xFF) - picture.palette[e * 3 + 2];
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) best = e, bestDistance = d;
      }
      out.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(best);
    }
  }
}

}  // namespace

void ScaledScreen(const uint8_t* screen, int scale, std::vector<uint8_t>& out) {
  const int width = vpc::GraphicsWidth * scale, height = vpc::GraphicsHeight * scale;
  out.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = screen + static_cast<size_t>(y / scale) * vpc::GraphicsWidth;
    uint8_t* row = &out[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) row[x] = in[x / scale];
  }
}

void ClosingStill(const vpc::Machine& machine, int width, int height, Picture& out) {
  Picture screen;
  ClosingPicture(machine, screen);
  if (screen.width == TextPictureWidth) {
    Picture narrow;
    EightDotText(screen, narrow);
    screen = std::move(narrow);
  }
  Quantised(screen, width, height, out);
}

PngOptions RecordedAspect(int width, int height, bool squarePixels) {
  return squarePixels ? PngOptions{1, 1} : FourByThreeAspect(width, height);
}

}  // namespace host
