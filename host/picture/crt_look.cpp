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
    mask_ = CrtMask(v, picture.height);
    // Filtered up linearly all the way, as a GPU samples a texture.
    Viewport up;
    up.width = v.width;
    up.height = v.height;
    bloomScaler_.Configure(halfWidth, halfHeight, up);
    glow_.assign(static_cast<size_t>(v.width) * v.height, 0);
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
    HalfSize(picture, half_);
    // The bloom filters up only what changed, and says where.
    for (const auto& [first, count] : bloomScaler_.Scale(half_.data(), glow_.data(), v.width)) {
      std::fill_n(outputChanged_.begin() + first, count, 1);
    }
    for (int y = 0; y < v.height; ++y) {
      const SharpScaler::Tap& tap = rowTaps_[static_cast<size_t>(y)];
      if (sourceChanged_[tap.first] || sourceChanged_[tap.second]) outputChanged_[y] = 1;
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
    for (int i = from; i < to; ++i) {
      const size_t y = static_cast<size_t>(rows[static_cast<size_t>(i)]);
      LitRow(scaled + y * pitch, &mask_[y * v.width], &glow_[y * v.width], out + y * pitch, v.width);
      if (then) then(static_cast<int>(y));
    }
  };
  Spread(static_cast<int>(rows.size()), draw);
  return drawn_;
}

}  // namespace host
