#include "host/picture/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {

namespace {

// Each byte of a and b mixed with weight w (1 to 255) of b. Written over
// bytes in 16-bit arithmetic so that it vectorises.
void BlendRow(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t bytes, uint16_t w) {
  const uint16_t v = static_cast<uint16_t>(256 - w);
  for (size_t i = 0; i < bytes; ++i) {
    out[i] = static_cast<uint8_t>((a[i] * v + b[i] * w) >> 8);
  }
}

// A row copied to the display's memory, which the display server reads next
// and we never do: streaming stores spare the cache the reads of each line
// before it is written over.
void CopyRowOut(uint32_t* out, const uint32_t* in, size_t count) {
#if defined(__SSE2__)
  size_t i = 0;
  while (i < count && (reinterpret_cast<uintptr_t>(out + i) & 15) != 0) out[i] = in[i], ++i;
  for (; i + 4 <= count; i += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
  }
  for (; i < count; ++i) out[i] = in[i];
#else
  std::memcpy(out, in, count * sizeof(uint32_t));
#endif
}

// Whether two runs of count values differ, without a call for each.
template <typename T>
bool Differ(const T* a, const T* b, int count) {
  T difference = 0;
  for (int i = 0; i < count; ++i) difference |= a[i] ^ b[i];
  return difference != 0;
}

}  // namespace

std::vector<SharpScaler::Tap> SharpScaler::Taps(int sourceSize, int prescale, int outputSize, bool blend) {
  std::vector<Tap> taps(static_cast<size_t>(outputSize));
  if (!blend) {
    // The source pixel under each output pixel's centre.
    for (int o = 0; o < outputSize; ++o) {
      int s = static_cast<int>((2LL * o + 1) * sourceSize / (2LL * outputSize));
      taps[static_cast<size_t>(o)] = {s, s, 0};
    }
    return taps;
  }
  int prescaled = sourceSize * prescale;
  double ratio = static_cast<double>(prescaled) / outputSize;
  for (int o = 0; o < outputSize; ++o) {
    // The output pixel's centre in the prescaled picture, sampled linearly.
    double p = std::clamp((o + 0.5) * ratio - 0.5, 0.0, prescaled - 1.0);
    int a = static_cast<int>(std::floor(p));
    int b = std::min(a + 1, prescaled - 1);
    uint32_t w = static_cast<uint32_t>(std::lround((p - a) * 256));
    int first = a / prescale, second = b / prescale;
    if (w == 256) first = second, w = 0;
    if (first == second || w == 0) second = first, w = 0;
    taps[static_cast<size_t>(o)] = {first, second, w};
  }
  return taps;
}

bool SharpScaler::ConfiguredFor(int sourceWidth, int sourceHeight, const Viewport& v) const {
  return sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && v.width == viewport_.width &&
         v.height == viewport_.height && v.prescaleX == viewport_.prescaleX &&
         v.prescaleY == viewport_.prescaleY && v.blend == viewport_.blend;
}

void SharpScaler::Configure(int sourceWidth, int sourceHeight, const Viewport& v) {
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  viewport_ = v;
  columns_ = Taps(sourceWidth, v.prescaleX, v.width, v.blend);
  rows_ = Taps(sourceHeight, v.prescaleY, v.height, v.blend);
  columnsCopied_ = true;
  columnSource_.clear();
  for (const Tap& t : columns_) {
    columnsCopied_ &= t.weight == 0;
    columnSource_.push_back(t.first);
  }
  columnsExact_ = v.width == sourceWidth * v.prescaleX;
  // The output columns that each chunk of source columns reaches: from the
  // first whose blend takes a pixel of the chunk to the last. Taps only
  // move right, so that is one run.
  chunks_ = (sourceWidth + ChunkPixels - 1) / ChunkPixels;
  chunkColumns_.assign(static_cast<size_t>(chunks_), {0, 0});
  for (int c = 0; c < chunks_; ++c) {
    int begin = c * ChunkPixels, end = begin + ChunkPixels;
    int lo = 0, hi = v.width;
    while (lo < v.width && columns_[static_cast<size_t>(lo)].second < begin) ++lo;
    while (hi > lo && columns_[static_cast<size_t>(hi - 1)].first >= end) --hi;
    chunkColumns_[static_cast<size_t>(c)] = {lo, hi};
  }
  scaledRows_.assign(static_cast<size_t>(sourceHeight) * v.width, 0);
  previous_.clear();
}

void SharpScaler::ScaleAcross(const uint32_t* in, uint32_t* out, int lo, int hi) const {
  if (columnsExact_) {
    // Whole multiples across: each source pixel k times over.
    const int k = viewport_.prescaleX;
    for (int x = lo / k; x < hi / k; ++x) std::fill_n(out + x * k, k, in[x]);
  } else if (columnsCopied_) {
    const int* from = columnSource_.data();
    for (int x = lo; x < hi; ++x) out[x] = in[from[x]];
  } else {
    for (int x = lo; x < hi; ++x) {
      const Tap& t = columns_[static_cast<size_t>(x)];
      out[x] = t.weight == 0 ? in[t.first] : Blend(in[t.first], in[t.second], t.weight);
    }
  }
}

bool SharpScaler::StartCall(Kind kind) {
  bool everything = previous_.empty() || kind != lastKind_;
  lastKind_ = kind;
  previous_.resize(static_cast<size_t>(sourceWidth_) * sourceHeight_);
  changed_.assign(static_cast<size_t>(sourceHeight_) * chunks_, 0);
  rowChanged_.assign(static_cast<size_t>(sourceHeight_), 0);
  return everything;
}

const std::vector<std::pair<int, int>>& SharpScaler::Scale(const uint32_t* source, uint32_t* destination,
                                                           int pitch) {
  bool everything = StartCall(Kind::Colours);
  MarkChanges([&](size_t at, int count) {
    const uint32_t* in = source + at;
    uint32_t* last = &previous_[at];
    if (!everything && !Differ(in, last, count)) return false;
    std::copy_n(in, count, last);
    return true;
  });
  return ScaleChanged(destination, pitch);
}

const std::vector<std::pair<int, int>>& SharpScaler::Scale(const uint8_t* indices, const uint32_t* colours,
                                                           uint32_t* destination, int pitch) {
  bool everything = StartCall(Kind::Indices);
  previousIndices_.resize(previous_.size());
  // The palette entries that are not what they were: pixels of theirs
  // change even where their index does not.
  bool recoloured[256];
  bool anyRecoloured = false;
  for (int i = 0; i < 256; ++i) {
    recoloured[i] = colours[i] != colours_[static_cast<size_t>(i)];
    anyRecoloured |= recoloured[i];
  }
  std::copy_n(colours, 256, colours_.begin());
  MarkChanges([&](size_t at, int count) {
    const uint8_t* in = indices + at;
    uint8_t* last = &previousIndices_[at];
    bool differs = everything || Differ(in, last, count);
    for (int i = 0; !differs && anyRecoloured && i < count; ++i) differs = recoloured[in[i]];
    if (!differs) return false;
    std::copy_n(in, count, last);
    uint32_t* mapped = &previous_[at];
    for (int i = 0; i < count; ++i) mapped[i] = colours[in[i]];
    return true;
  });
  return ScaleChanged(destination, pitch);
}

const std::vector<std::pair<int, int>>& SharpScaler::ScaleChanged(uint32_t* destination, int pitch) {
  const int width = viewport_.width;
  // The changed rows scaled across, from the pictures as they now are.
  for (int y = 0; y < sourceHeight_; ++y) {
    const uint32_t* in = &previous_[static_cast<size_t>(y) * sourceWidth_];
    uint32_t* out = &scaledRows_[static_cast<size_t>(y) * width];
    const uint8_t* changed = &changed_[static_cast<size_t>(y) * chunks_];
    rowChanged_[static_cast<size_t>(y)] = std::find(changed, changed + chunks_, 1) != changed + chunks_;
    if (!rowChanged_[static_cast<size_t>(y)]) continue;
    ForEachRun(changed, changed, [&](int lo, int hi) { ScaleAcross(in, out, lo, hi); });
  }
  // Down the rows: only the columns that the changed chunks reach are
  // written, the rest of the destination keeps what it had.
  written_.clear();
  for (int y = 0; y < viewport_.height; ++y) {
    const Tap& t = rows_[static_cast<size_t>(y)];
    if (!rowChanged_[static_cast<size_t>(t.first)] && !rowChanged_[static_cast<size_t>(t.second)]) continue;
    const uint8_t* first = &changed_[static_cast<size_t>(t.first) * chunks_];
    const uint8_t* second = &changed_[static_cast<size_t>(t.second) * chunks_];
    uint32_t* out = destination + static_cast<size_t>(y) * pitch;
    const uint32_t* a = &scaledRows_[static_cast<size_t>(t.first) * width];
    const uint32_t* b = &scaledRows_[static_cast<size_t>(t.second) * width];
    bool any = false;
    ForEachRun(first, second, [&](int lo, int hi) {
      any = true;
      if (t.weight == 0) {
        CopyRowOut(out + lo, a + lo, static_cast<size_t>(hi - lo));
      } else {
        BlendRow(reinterpret_cast<const uint8_t*>(a + lo), reinterpret_cast<const uint8_t*>(b + lo),
                 reinterpret_cast<uint8_t*>(out + lo), static_cast<size_t>(hi - lo) * 4,
                 static_cast<uint16_t>(t.weight));
      }
    });
    if (!any) continue;
    if (!written_.empty() && written_.back().first + written_.back().second == y) {
      ++written_.back().second;
    } else {
      written_.emplace_back(y, 1);
    }
  }
#if defined(__SSE2__)
  _mm_sfence();  // the streamed rows are all out before the display is told
#endif
  return written_;
}

}  // namespace host
