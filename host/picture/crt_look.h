// The CRT look: the picture as a VGA monitor's tube shows it. Scanlines
// follow the 400-line double scan (each of the 200 rows drawn as two
// lines, the second darker), a soft aperture mask shades the columns in
// red, green and blue stripes, and a little bloom adds back a blurred
// copy of the picture (at half its size, filtered up), so that bright
// parts glow across the dark lines. The window's GPU presenter draws the
// same three layers with its renderer; here they are for the captures and
// the MP4's frames.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "host/picture/display_picture.h"
#include "host/picture/sharp_scaler.h"
#include "host/picture/viewport.h"

namespace host {

// Each output pixel's mask, 0xRRGGBB, a channel's 255 keeping it whole:
// scanline times aperture, over the viewport's width x height. The 200
// rows of the graphics screen are scanned twice (400 lines); the text
// screen's 400 rows are the lines themselves.
std::vector<uint32_t> CrtMask(const Viewport& viewport, int sourceHeight);

// The bloom's share added, of 256.
constexpr int CrtBloomWeight = 80;

// The look over a picture scaled into its viewport: from scaled (the
// viewport's pixels, pitch in pixels) into out (the same, or another
// buffer of the same shape). Kept between frames, it makes the mask once
// for a viewport, and draws again only the output rows whose picture rows
// or bloom changed since the last call into the same out (a picture equal
// to the last, nothing): the rest of out must still hold the last call's.
// Drawn in place (scaled is out), every row is drawn, from a picture that
// the caller has scaled whole.
// The rows are drawn by a few threads of its own beside the caller's.
class CrtLook {
 public:
  CrtLook() = default;
  ~CrtLook();
  CrtLook(const CrtLook&) = delete;
  CrtLook& operator=(const CrtLook&) = delete;

  // What a caller does with each row drawn (its number and its pixels),
  // just after it, on the thread that drew it (so, rows at once on
  // several). With out null, the rows are drawn only for it, each into a
  // row of the drawing thread's own.
  using RowFunction = std::function<void(int row, const uint32_t* pixels)>;
  // The spans of output rows drawn, as (first, count), in order.
  const std::vector<std::pair<int, int>>& Apply(const Picture& picture, const Viewport& viewport,
                                                const uint32_t* scaled, uint32_t* out, int pitch,
                                                const RowFunction& then = nullptr);

 private:
  // f(first, end) over output rows [0, rows), in parts, some on the
  // workers; returns once every part is done.
  void Spread(int rows, const std::function<void(int, int)>& f);
  void Work();

  Viewport viewport_;
  int sourceWidth_ = 0, sourceHeight_ = 0;
  std::vector<uint32_t> lightMask_, darkMask_;  // the mask's two rows
  std::vector<uint8_t> darkRows_;               // which of them each row takes
  // The bloom: the picture at half size (now and before), and each of its
  // rows scaled across to the viewport's width; the taps that scale it.
  std::vector<uint32_t> half_, newHalf_, across_;
  std::vector<SharpScaler::Tap> bloomColumns_, bloomRows_;
  std::vector<uint8_t> halfChanged_;
  // What the last call drew from, and into.
  Picture last_;
  const uint32_t* lastScaled_ = nullptr;
  uint32_t* lastOut_ = nullptr;
  int lastPitch_ = 0;
  std::vector<SharpScaler::Tap> rowTaps_;  // the picture rows under each output row
  std::vector<uint8_t> sourceChanged_, outputChanged_;
  std::vector<std::pair<int, int>> drawn_;

  // The workers: each takes the next part of the job until none is left.
  std::vector<std::thread> workers_;
  std::mutex lock_;
  std::condition_variable wake_, done_;
  const std::function<void(int, int)>* job_ = nullptr;
  int parts_ = 0, nextPart_ = 0, partsDone_ = 0, rows_ = 0;
  bool stopping_ = false;
};

}  // namespace host
