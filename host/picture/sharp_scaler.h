// Sharp scaling in software: the picture scaled by whole multiples with
// nearest neighbour, then filtered linearly the rest of the way to its
// viewport, as a GPU would sample the prescaled texture (or, for the
// viewport's other scalings, whole multiples only or nearest neighbour all
// the way: the same taps without the blend). Rows and columns
// that fall inside one prescaled block are copied, not blended, so most of
// the work is plain copying.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/picture/viewport.h"

namespace host {

class SharpScaler {
 public:
  void Configure(int sourceWidth, int sourceHeight, const Viewport& viewport);
  bool ConfiguredFor(int sourceWidth, int sourceHeight, const Viewport& viewport) const;

  // source: sourceWidth x sourceHeight pixels of 32 bits; destination: the
  // viewport's top-left pixel, pitch in pixels. Only the output pixels that
  // sample source pixels changed since the last call are written (all of
  // them after Configure), in runs of whole chunks of 16 source columns;
  // the rest of the destination must still hold the last call's. The
  // spans of output rows written to, as (first, count), are returned.
  const std::vector<std::pair<int, int>>& Scale(const uint32_t* source, uint32_t* destination, int pitch);
  // The same from palette indices and the 256 colours they stand for; it
  // compares indices rather than colours and maps only what changed.
  const std::vector<std::pair<int, int>>& Scale(const uint8_t* indices, const uint32_t* colours,
                                                uint32_t* destination, int pitch);

  // What each output pixel of one axis samples: the scaler blends across
  // with the columns' taps, then down with the rows'. For a single still,
  // sampling each pixel so gives the same colours without the buffers.
  struct Tap {
    int first;        // source index
    int second;       // source index; equal to first where no blend is needed
    uint32_t weight;  // of second, 0 to 256
  };
  // Without blend, each output pixel takes the source pixel under its
  // centre (nearest neighbour all the way).
  static std::vector<Tap> Taps(int sourceSize, int prescale, int outputSize, bool blend = true);

 private:
  enum class Kind { Colours, Indices };
  // Readies a call; true when everything is to be drawn.
  bool StartCall(Kind kind);
  // Marks each chunk of each source row for which take(first pixel's
  // offset, pixel count) says that it changed.
  template <typename F>
  void MarkChanges(F take) {
    for (int y = 0; y < sourceHeight_; ++y) {
      uint8_t* changed = &changed_[static_cast<size_t>(y) * chunks_];
      for (int c = 0; c < chunks_; ++c) {
        int begin = c * ChunkPixels;
        changed[c] =
            take(static_cast<size_t>(y) * sourceWidth_ + begin, std::min(ChunkPixels, sourceWidth_ - begin));
      }
    }
  }
  // The marked chunks scaled across, then down into the destination.
  const std::vector<std::pair<int, int>>& ScaleChanged(uint32_t* destination, int pitch);
  // Output columns lo to hi of one source row.
  void ScaleAcross(const uint32_t* in, uint32_t* out, int lo, int hi) const;
  // f(lo, hi) for each run of output columns that the chunks marked in
  // either a or b reach.
  template <typename F>
  void ForEachRun(const uint8_t* a, const uint8_t* b, F f) const {
    for (int c = 0; c < chunks_; ++c) {
      if (!a[c] && !b[c]) continue;
      int lo = chunkColumns_[static_cast<size_t>(c)].first;
      while (c + 1 < chunks_ && (a[c + 1] || b[c + 1])) ++c;
      int hi = chunkColumns_[static_cast<size_t>(c)].second;
      if (hi > lo) f(lo, hi);
    }
  }

  static constexpr int ChunkPixels = 16;

  int sourceWidth_ = 0, sourceHeight_ = 0;
  Viewport viewport_;
  std::vector<Tap> columns_, rows_;
  bool columnsCopied_ = false;            // no column needs a blend: each is a copy of one source column
  bool columnsExact_ = false;             // and each source column becomes prescaleX of them
  std::vector<int> columnSource_;         // then the source column of each
  std::vector<uint32_t> scaledRows_;      // each source row scaled across, sourceHeight x width
  std::vector<uint32_t> previous_;        // the source of the last call, in colours
  std::vector<uint8_t> previousIndices_;  // and in indices, when it came so
  std::array<uint32_t, 256> colours_{};   // with these colours
  Kind lastKind_ = Kind::Colours;
  int chunks_ = 0;                                 // of ChunkPixels source columns a row
  std::vector<std::pair<int, int>> chunkColumns_;  // output columns [lo, hi) of each
  std::vector<uint8_t> changed_;                   // per chunk of each source row
  std::vector<uint8_t> rowChanged_;                // per source row: any of its chunks
  std::vector<std::pair<int, int>> written_;
};

// a and b mixed with weight w (0 to 256) of b, per 8-bit channel.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  uint32_t v = 256 - w;
  uint32_t rb = ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8;
  uint32_t g = ((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8;
  return (rb & 0xFF00FFu) | (g & 0x00FF00u) | (a & 0xFF000000u);
}

}  // namespace host
