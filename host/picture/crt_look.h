// The CRT look: the picture as a VGA monitor's tube shows it. Scanlines
// follow the 400-line double scan (each of the 200 rows drawn as two
// lines, the second darker), a soft aperture mask shades the columns in
// red, green and blue stripes, and a little bloom adds back a blurred
// copy of the picture (at half its size, filtered up), so that bright
// parts glow across the dark lines. The window's GPU presenter draws the
// same three layers with its renderer; here they are for the captures.
#pragma once

#include <cstdint>
#include <vector>

#include "host/picture/display_picture.h"
#include "host/picture/viewport.h"

namespace host {

// Each output pixel's mask, 0xRRGGBB, a channel's 255 keeping it whole:
// scanline times aperture, over the viewport's width x height. The 200
// rows of the graphics screen are scanned twice (400 lines); the text
// screen's 400 rows are the lines themselves.
std::vector<uint32_t> CrtMask(const Viewport& viewport, int sourceHeight);

// The bloom's picture: the source at half its size, each pixel the mean
// of four (0xRRGGBB).
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
};
RgbImage CrtBloomSource(const Picture& picture);
constexpr int CrtBloomWeight = 80;  // of 256, the bloom's share added

// The look drawn over a view: window (width x height, 0xRRGGBB, the
// picture already scaled into the viewport) masked, with the bloom added.
void ApplyCrtLook(const Picture& picture, const Viewport& viewport, std::vector<uint32_t>& window, int width);

}  // namespace host
