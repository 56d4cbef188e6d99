// The frame of the captures that keep palette indices (F12's screenshots,
// the GIF, the PNG sequence): one size for the whole capture, whatever the
// screen shows. Each graphics pixel is a whole block of the frame's pixels,
// N x N (320N x 200N, 16:10 where a viewer draws the frame's pixels square)
// or, at 4:3, 5N x 6N (1600N x 1200N, the shape a VGA monitor gives the
// 320 x 200 screen). The text screen, 720 x 400 on a VGA, takes the same
// frame in every capture, the MP4's included: in its 8-dot cells (640 x
// 400, display_picture.h), scaled sharply to the whole frame, as a monitor
// shows both modes on one 4:3 area.
#pragma once

#include <cstdint>
#include <vector>

#include "host/picture/display_picture.h"
#include "host/picture/viewport.h"

namespace host {

// The shape of an indexed capture's frame.
enum class CaptureAspect {
  Wide,         // 320N x 200N: each pixel N x N
  FourByThree,  // 1600N x 1200N: each pixel 5N x 6N
};

// N = 2 (640 x 400) unless asked: the text screen's 8-dot cells fit it
// dot for dot, where 320 x 200 would leave its characters unreadable. At
// 4:3, N = 1 (1600 x 1200) unless asked.
constexpr int IndexedCaptureScale = 2;

// The block each graphics pixel becomes for a scale N (0: the default):
// N x N, or 5N x 6N at 4:3. Square pixels keep N x N: they are the screen's
// own grid, uncorrected.
Shape PixelBlock(int scale, CaptureAspect aspect, bool squarePixels);

// The frame of a capture whose graphics pixels are such blocks.
inline Shape FrameOf(Shape block) {
  return {vpc::GraphicsWidth * block.width, vpc::GraphicsHeight * block.height};
}

// The 320 x 200 screen's indices with each pixel a block.
void BlockScaled(const uint8_t* screen, Shape block, std::vector<uint8_t>& out);

// The text screen (720 x 400, as TextPicture draws it) in its 8-dot cells
// as the sharp scaler draws it at width x height, each pixel put back to
// the nearest of its colours: dot for dot at 640 x 400 and its whole
// multiples.
void TextInFrame(const Picture& text, int width, int height, Picture& out);

// What the screen shows (a graphics or a text picture) in the frame of
// the blocks: graphics block for block, text as TextInFrame draws it.
void PictureInFrame(const Picture& picture, Shape block, Picture& out);

}  // namespace host
