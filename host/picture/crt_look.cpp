#include "host/picture/crt_look.h"

#include <algorithm>

namespace host {

namespace {

// The second line of each row's double scan, and the mask's two shades.
constexpr uint32_t DarkLine = 150, Stripe = 255, Between = 215;

// The picture at half its size, each pixel the mean of four (0xRRGGBB).
void HalfSize(const Picture& picture, std::vector<uint32_t>& out) {
  std::vector<uint32_t> rgb;
  ToRgb32(picture, rgb);
  const int width = std::max(1, picture.width / 2), height = std::max(1, picture.height / 2);
  out.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t rb = 0, g = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          int sx = std::min(x * 2 + dx, picture.width - 1), sy = std::min(y * 2 + dy, picture.height - 1);
          uint32_t p = rgb[static_cast<size_t>(sy) * picture.width + sx];
          rb += p & 0xFF00FF;
          g += p & 0x00FF00;
        }
      }
      out[static_cast<size_t>(y) * width + x] = (rb >> 2 & 0xFF00FF) | (g >> 2 & 0x00FF00);
    }
  }
}

// One pixel: each channel masked, with the glow's share added, at most 255.
inline uint32_t Lit(uint32_t picture, uint32_t mask, uint32_t glow) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t base = ((picture >> shift & 0xFF) * ((mask >> shift & 0xFF) + 1)) >> 8;
    uint32_t value = base + (((glow >> shift & 0xFF) * CrtBloomWeight) >> 8);
    out |= std::min<uint32_t>(value, 255) << shift;
  }
  return out;
}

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
      for (int c = 0; c < 3; ++c) rgb |= ((c == stripe ? Stripe : Between) * scan / 255) << (16 - 8 * c);
      mask[static_cast<size_t>(y) * v.width + x] = rgb;
    }
  }
  return mask;
}

void CrtLook::Apply(const Picture& picture, const Viewport& v, const uint32_t* scaled, uint32_t* out,
                    int pitch) {
  const int halfWidth = std::max(1, picture.width / 2), halfHeight = std::max(1, picture.height / 2);
  if (v.width != viewport_.width || v.height != viewport_.height || picture.width != sourceWidth_ ||
      picture.height != sourceHeight_) {
    viewport_ = v;
    sourceWidth_ = picture.width;
    sourceHeight_ = picture.height;
    mask_ = CrtMask(v, picture.height);
    // Filtered up linearly all the way, as a GPU samples a texture.
    Viewport up;
    up.width = v.width;
    up.height = v.height;
    bloomScaler_.Configure(halfWidth, halfHeight, up);
    glow_.assign(static_cast<size_t>(v.width) * v.height, 0);
  }
  HalfSize(picture, half_);
  bloomScaler_.Scale(half_.data(), glow_.data(), v.width);
  for (int y = 0; y < v.height; ++y) {
    const uint32_t* in = scaled + static_cast<size_t>(y) * pitch;
    const uint32_t* mask = &mask_[static_cast<size_t>(y) * v.width];
    const uint32_t* glow = &glow_[static_cast<size_t>(y) * v.width];
    uint32_t* row = out + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < v.width; ++x) row[x] = Lit(in[x], mask[x], glow[x]);
  }
}

}  // namespace host
