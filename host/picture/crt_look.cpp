#include "host/picture/crt_look.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// The second line of each row's double scan, and the mask's two shades.
constexpr uint32_t DarkLine = 150, Stripe = 255, Between = 215;

uint32_t Channel(uint32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }

}  // namespace

std::vector<uint32_t> CrtMask(const Viewport& v, int sourceHeight) {
  std::vector<uint32_t> mask(static_cast<size_t>(v.width) * v.height);
  const int lines = sourceHeight <= 200 ? sourceHeight * 2 : sourceHeight;
  for (int y = 0; y < v.height; ++y) {
    // The line of the double scan under this row's centre.
    int line = static_cast<int>((2LL * y + 1) * lines / (2LL * v.height));
    uint32_t scan = line % 2 == 0 ? 255 : DarkLine;
    for (int x = 0; x < v.width; ++x) {
      // Stripes of red, green and blue, one output column each.
      int stripe = x % 3;
      uint32_t rgb = 0;
      for (int c = 0; c < 3; ++c) {
        uint32_t shade = (c == stripe ? Stripe : Between) * scan / 255;
        rgb |= shade << (16 - 8 * c);
      }
      mask[static_cast<size_t>(y) * v.width + x] = rgb;
    }
  }
  return mask;
}

RgbImage CrtBloomSource(const Picture& picture) {
  std::vector<uint32_t> rgb;
  ToRgb32(picture, rgb);
  RgbImage half;
  half.width = std::max(1, picture.width / 2);
  half.height = std::max(1, picture.height / 2);
  half.rgb.resize(static_cast<size_t>(half.width) * half.height);
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x) {
      uint32_t sum[3] = {};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          int sx = std::min(x * 2 + dx, picture.width - 1), sy = std::min(y * 2 + dy, picture.height - 1);
          uint32_t p = rgb[static_cast<size_t>(sy) * picture.width + sx];
          for (int c = 0; c < 3; ++c) sum[c] += Channel(p, 16 - 8 * c);
        }
      }
      half.rgb[static_cast<size_t>(y) * half.width + x] = (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | sum[2] / 4;
    }
  }
  return half;
}

void ApplyCrtLook(const Picture& picture, const Viewport& v, std::vector<uint32_t>& window, int width) {
  std::vector<uint32_t> mask = CrtMask(v, picture.height);
  RgbImage bloom = CrtBloomSource(picture);
  for (int y = 0; y < v.height; ++y) {
    // The bloom filtered up linearly, as a GPU samples it.
    double by = std::clamp((y + 0.5) * bloom.height / v.height - 0.5, 0.0, bloom.height - 1.0);
    int y0 = static_cast<int>(by), y1 = std::min(y0 + 1, bloom.height - 1);
    double fy = by - y0;
    for (int x = 0; x < v.width; ++x) {
      double bx = std::clamp((x + 0.5) * bloom.width / v.width - 0.5, 0.0, bloom.width - 1.0);
      int x0 = static_cast<int>(bx), x1 = std::min(x0 + 1, bloom.width - 1);
      double fx = bx - x0;
      uint32_t& out = window[static_cast<size_t>(v.y + y) * width + v.x + x];
      uint32_t m = mask[static_cast<size_t>(y) * v.width + x];
      uint32_t result = 0;
      for (int c = 0; c < 3; ++c) {
        int shift = 16 - 8 * c;
        auto at = [&](int px, int py) {
          return Channel(bloom.rgb[static_cast<size_t>(py) * bloom.width + px], shift);
        };
        double glow = (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
                      (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
        uint32_t base = Channel(out, shift) * Channel(m, shift) / 255;
        uint32_t value = std::min<uint32_t>(255, base + static_cast<uint32_t>(glow * CrtBloomWeight / 256));
        result |= value << shift;
      }
      out = result;
    }
  }
}

}  // namespace host
