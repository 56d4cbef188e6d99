#include "host/picture/capture_frame.h"

#include "host/picture/sharp_scaler.h"

namespace host {

namespace {

// The whole frame, the picture's pixels first scaled by whole multiples:
// the frame has the shape the capture gives the screen, so the text fills
// it as the graphics do.
Viewport WholeFrame(int width, int height, int sourceWidth, int sourceHeight) {
  Viewport v;
  v.width = width;
  v.height = height;
  v.prescaleX = width / sourceWidth > 1 ? width / sourceWidth : 1;
  v.prescaleY = height / sourceHeight > 1 ? height / sourceHeight : 1;
  return v;
}

// The picture as the sharp scaler draws it at width x height, put back into
// its own palette. Each pixel is sampled on its own with the scaler's taps:
// the scaler's buffers for a picture this large would be most of a
// recording's memory.
void Quantised(const Picture& picture, int width, int height, Picture& out) {
  Viewport v = WholeFrame(width, height, picture.width, picture.height);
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

Shape PixelBlock(int scale, CaptureAspect aspect, bool squarePixels) {
  if (aspect == CaptureAspect::FourByThree && !squarePixels) {
    int n = scale > 0 ? scale : 1;
    return {5 * n, 6 * n};
  }
  int n = scale > 0 ? scale : IndexedCaptureScale;
  return {n, n};
}

void BlockScaled(const uint8_t* screen, Shape block, std::vector<uint8_t>& out) {
  const Shape frame = FrameOf(block);
  out.resize(static_cast<size_t>(frame.width) * frame.height);
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* in = screen + static_cast<size_t>(y / block.height) * vpc::GraphicsWidth;
    uint8_t* row = &out[static_cast<size_t>(y) * frame.width];
    for (int x = 0; x < frame.width; ++x) row[x] = in[x / block.width];
  }
}

void TextInFrame(const Picture& text, int width, int height, Picture& out) {
  Picture narrow;
  EightDotText(text, narrow);
  Quantised(narrow, width, height, out);
}

void PictureInFrame(const Picture& picture, Shape block, Picture& out) {
  const Shape frame = FrameOf(block);
  if (picture.width != vpc::GraphicsWidth || picture.height != vpc::GraphicsHeight) {
    TextInFrame(picture, frame.width, frame.height, out);
    return;
  }
  out.width = frame.width;
  out.height = frame.height;
  out.palette = picture.palette;
  BlockScaled(picture.pixels.data(), block, out.pixels);
}

}  // namespace host
