// The CRT look: the picture as a VGA monitor's tube shows it. Scanlines
// follow the 400-line double scan (each of the 200 rows drawn as two
// lines, the second darker), a soft aperture mask shades the columns in
// red, green and blue stripes, and a little bloom adds back a blurred
// copy of the picture (at half its size, filtered up), so that bright
// parts glow across the dark lines. The window's GPU presenter draws the
// same three layers with its renderer; here they are for the captures and
// the MP4's frames.
#pragma once

#include <cstdint>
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
// for a viewport and filters up only the parts of the bloom that changed.
class CrtLook {
 public:
  void Apply(const Picture& picture, const Viewport& viewport, const uint32_t* scaled, uint32_t* out,
             int pitch);

 private:
  Viewport viewport_;
  int sourceWidth_ = 0, sourceHeight_ = 0;
  std::vector<uint32_t> mask_;
  SharpScaler bloomScaler_;
  std::vector<uint32_t> half_, glow_;  // the bloom at half size, and filtered up
};

}  // namespace host
