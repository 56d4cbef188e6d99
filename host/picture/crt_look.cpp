#include "host/picture/crt_look.h"

#include <algorithm>
#include <cstring>
#include <system_error>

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

// A row of pixels: each channel masked, with the glow's share added, at
// most 255; four pixels at a time in 16-bit lanes, the top byte left 0.
void LitRow(const uint32_t* in, const uint32_t* mask, const uint32_t* glow, uint32_t* out, int width) {
  typedef uint8_t Bytes __attribute__((vector_size(16)));
  typedef uint16_t Lanes __attribute__((vector_size(32)));
  typedef int16_t Signed __attribute__((vector_size(32)));
  typedef uint32_t Pixels __attribute__((vector_size(16)));
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    Bytes p, m, g;
    std::memcpy(&p, in + x, 16);
    std::memcpy(&m, mask + x, 16);
    std::memcpy(&g, glow + x, 16);
    Lanes base = __builtin_convertvector(p, Lanes) * (__builtin_convertvector(m, Lanes) + 1) >> 8;
    Lanes added = __builtin_convertvector(g, Lanes) * CrtBloomWeight >> 8;
    // At most 255 + 79: signed lanes from here, which compare in one step.
    Signed value = reinterpret_cast<Signed>(base + added);
    Signed over = value > 255;  // all ones where it is
    value = (value & ~over) | (over & 255);
    Pixels lit = reinterpret_cast<Pixels>(__builtin_convertvector(value, Bytes)) & 0xFFFFFF;
    std::memcpy(out + x, &lit, 16);
  }
  for (; x < width; ++x) {
    uint32_t lit = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      uint32_t base = ((in[x] >> shift & 0xFF) * ((mask[x] >> shift & 0xFF) + 1)) >> 8;
      uint32_t value = base + (((glow[x] >> shift & 0xFF) * CrtBloomWeight) >> 8);
      lit |= std::min<uint32_t>(value, 255) << shift;
    }
    out[x] = lit;
  }
}

// The look's own threads beside the caller's: the encoder's keep the rest
// of the machine busy.
int WorkerCount() {
  unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::min(3u, cores > 1 ? cores - 1 : 0u));
}

}  // namespace

namespace {

// Whether output row y lies on the second, darker line of its row's double
// scan: the line under the row's centre.
bool OnDarkLine(const Viewport& v, int sourceHeight, int y) {
  const int lines = sourceHeight <= 200 ? sourceHeight * 2 : sourceHeight;
  int line = static_cast<int>((2LL * y + 1) * lines / (2LL * v.height));
  return line % 2 != 0;
}

// A row of the mask at a scanline's shade: stripes of red, green and blue,
// one output column each.
void MaskRow(int width, uint32_t scan, uint32_t* row) {
  for (int x = 0; x < width; ++x) {
    int stripe = x % 3;
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) rgb |= ((c == stripe ? Stripe : Between) * scan / 255) << (16 - 8 * c);
    row[x] = rgb;
  }
}

}  // namespace

std::vector<uint32_t> CrtMask(const Viewport& v, int sourceHeight) {
  std::vector<uint32_t> mask(static_cast<size_t>(v.width) * v.height);
  for (int y = 0; y < v.height; ++y) {
    MaskRow(v.width, OnDarkLine(v, sourceHeight, y) ? DarkLine : 255,
            &mask[static_cast<size_t>(y) * v.width]);
  }
  return mask;
}

CrtLook::~CrtLook() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void CrtLook::Work() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [&] { return stopping_ || (job_ != nullptr && nextPart_ < parts_); });
    if (stopping_) return;
    int part = nextPart_++;
    const std::function<void(int, int)>& f = *job_;
    int rows = rows_, parts = parts_;
    hold.unlock();
    f(part * rows / parts, (part + 1) * rows / parts);
    hold.lock();
    if (++partsDone_ == parts_) done_.notify_all();
  }
}

void CrtLook::Spread(int rows, const std::function<void(int, int)>& f) {
  // Parts small enough to even out, large enough to be worth a hand-off.
  constexpr int RowsAPart = 32;
  if (workers_.empty() && !stopping_) {
    try {
      for (int i = WorkerCount(); i > 0; --i) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // No threads here (the web build): the caller's alone.
    }
    if (workers_.empty()) stopping_ = true;
  }
  if (workers_.empty() || rows < 2 * RowsAPart) {
    f(0, rows);
    return;
  }
  std::unique_lock<std::mutex> hold(lock_);
  job_ = &f;
  rows_ = rows;
  parts_ = (rows + RowsAPart - 1) / RowsAPart;
  nextPart_ = partsDone_ = 0;
  wake_.notify_all();
  while (nextPart_ < parts_) {
    int part = nextPart_++;
    hold.unlock();
    f(part * rows / parts_, (part + 1) * rows / parts_);
    hold.lock();
    ++partsDone_;
  }
  done_.wait(hold, [&] { return partsDone_ == parts_; });
  job_ = nullptr;
}

const std::vector<std::pair<int, int>>& CrtLook::Apply(const Picture& picture, const Viewport& v,
                                                       const uint32_t* scaled, uint32_t* out, int pitch,
                                                       const RowFunction& then) {
  const int halfWidth = std::max(1, picture.width / 2), halfHeight = std::max(1, picture.height / 2);
  // Drawn in place, the picture's pixels are no longer there to draw again
  // from: the caller has scaled it all afresh.
  bool everything = out != lastOut_ || scaled != lastScaled_ || pitch != lastPitch_ || scaled == out ||
                    picture.palette != last_.palette;
  if (v.width != viewport_.width || v.height != viewport_.height || v.prescaleY != viewport_.prescaleY ||
      v.blend != viewport_.blend || picture.width != sourceWidth_ || picture.height != sourceHeight_) {
    viewport_ = v;
    sourceWidth_ = picture.width;
    sourceHeight_ = picture.height;
    // Every row of the mask is one of two: a light line's or a dark one's.
    lightMask_.resize(static_cast<size_t>(v.width));
    darkMask_.resize(static_cast<size_t>(v.width));
    MaskRow(v.width, 255, lightMask_.data());
    MaskRow(v.width, DarkLine, darkMask_.data());
    darkRows_.resize(static_cast<size_t>(v.height));
    for (int y = 0; y < v.height; ++y) darkRows_[static_cast<size_t>(y)] = OnDarkLine(v, picture.height, y);
    // The bloom filtered up linearly all the way, as a GPU samples a
    // texture: across once for each half-size row, down for each output
    // row as it is drawn (what the sharp scaler does with these taps).
    bloomColumns_ = SharpScaler::Taps(halfWidth, 1, v.width, true);
    bloomRows_ = SharpScaler::Taps(halfHeight, 1, v.height, true);
    across_.assign(static_cast<size_t>(halfHeight) * v.width, 0);
    half_.clear();
    // The rows of the picture that the caller's scaler blends into each
    // output row, as its own taps say.
    rowTaps_ = SharpScaler::Taps(picture.height, v.prescaleY, v.height, v.blend);
    everything = true;
  }
  // The picture's rows that changed since the last call.
  sourceChanged_.assign(static_cast<size_t>(picture.height), everything ? 1 : 0);
  bool anyChanged = everything;
  if (!everything) {
    const size_t width = static_cast<size_t>(picture.width);
    for (int y = 0; y < picture.height; ++y) {
      const size_t at = static_cast<size_t>(y) * width;
      if (std::memcmp(&picture.pixels[at], &last_.pixels[at], width) != 0)
        sourceChanged_[y] = 1, anyChanged = true;
    }
  }
  outputChanged_.assign(static_cast<size_t>(v.height), everything ? 1 : 0);
  if (anyChanged) {
    last_ = picture;
    lastOut_ = out;
    lastScaled_ = scaled;
    lastPitch_ = pitch;
    // The bloom's rows that changed, scaled across again.
    HalfSize(picture, newHalf_);
    halfChanged_.assign(static_cast<size_t>(halfHeight), 0);
    for (int hy = 0; hy < halfHeight; ++hy) {
      const size_t at = static_cast<size_t>(hy) * halfWidth;
      if (half_.size() == newHalf_.size() &&
          std::equal(&newHalf_[at], &newHalf_[at] + halfWidth, &half_[at])) {
        continue;
      }
      halfChanged_[static_cast<size_t>(hy)] = 1;
      uint32_t* row = &across_[static_cast<size_t>(hy) * v.width];
      for (int x = 0; x < v.width; ++x) {
        const SharpScaler::Tap& t = bloomColumns_[static_cast<size_t>(x)];
        row[x] = t.weight == 0 ? newHalf_[at + t.first]
                               : Blend(newHalf_[at + t.first], newHalf_[at + t.second], t.weight);
      }
    }
    half_.swap(newHalf_);
    for (int y = 0; y < v.height; ++y) {
      const SharpScaler::Tap& tap = rowTaps_[static_cast<size_t>(y)];
      const SharpScaler::Tap& bloom = bloomRows_[static_cast<size_t>(y)];
      if (sourceChanged_[tap.first] || sourceChanged_[tap.second] || halfChanged_[bloom.first] ||
          halfChanged_[bloom.second]) {
        outputChanged_[y] = 1;
      }
    }
  }
  drawn_.clear();
  for (int y = 0; y < v.height; ++y) {
    if (!outputChanged_[y]) continue;
    if (!drawn_.empty() && drawn_.back().first + drawn_.back().second == y) {
      ++drawn_.back().second;
    } else {
      drawn_.push_back({y, 1});
    }
  }
  if (drawn_.empty()) return drawn_;
  // The rows drawn, in parts across the threads.
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(v.height));
  for (const auto& [first, count] : drawn_) {
    for (int y = first; y < first + count; ++y) rows.push_back(y);
  }
  std::function<void(int, int)> draw = [&](int from, int to) {
    std::vector<uint32_t> scratch(out == nullptr ? static_cast<size_t>(v.width) : 0);
    std::vector<uint32_t> glow(static_cast<size_t>(v.width));
    for (int i = from; i < to; ++i) {
      const size_t y = static_cast<size_t>(rows[static_cast<size_t>(i)]);
      // The bloom's row: its two rows across blended down, byte by byte.
      const SharpScaler::Tap& t = bloomRows_[y];
      const uint32_t* a = &across_[static_cast<size_t>(t.first) * v.width];
      const uint32_t* glowRow = a;
      if (t.weight != 0) {
        const auto* first = reinterpret_cast<const uint8_t*>(a);
        const auto* second =
            reinterpret_cast<const uint8_t*>(&across_[static_cast<size_t>(t.second) * v.width]);
        auto* blended = reinterpret_cast<uint8_t*>(glow.data());
        const uint32_t w = t.weight, keep = 256 - w;
        for (size_t b = 0; b < glow.size() * 4; ++b) {
          blended[b] = static_cast<uint8_t>((first[b] * keep + second[b] * w) >> 8);
        }
        glowRow = glow.data();
      }
      uint32_t* lit = out == nullptr ? scratch.data() : out + y * pitch;
      LitRow(scaled + y * pitch, darkRows_[y] ? darkMask_.data() : lightMask_.data(), glowRow, lit, v.width);
      if (then) then(static_cast<int>(y), lit);
    }
  };
  Spread(static_cast<int>(rows.size()), draw);
  return drawn_;
}

}  // namespace host
