// An animated GIF of a run's images, written as they come: each image of
// the 320 x 200 screen with each pixel a block of the frame (capture_frame.h),
// then the closing still at the frame's size. It needs nothing of the host
// but giflib and a stdio stream; the GIF recorder (record_gif.cpp) feeds it
// the run's images, in the command and in the page's clips alike.
//
// Each frame has its own colour table, since the fade changes colours every
// step. A frame holds only the rectangle where the picture changed, and
// within it the pixels that repeat the last frame's (the same index in the
// same colour) are transparent, so that the player keeps what it shows
// there and the long runs of them cost the LZW coder almost nothing.
// GIF players show delays under two hundredths as ten, so frames are kept
// at least two hundredths apart: each starts at its own image's time (to
// the nearest hundredth), and an image that would show for less is left
// out, as a 50 Hz display would leave it out. Unchanged images just
// lengthen a frame.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/picture/display_picture.h"
#include "host/picture/viewport.h"

namespace host {

// The times at which frames start, in hundredths of a second: image n at
// (n - 1) x 14.268 ms, rounded to the nearest hundredth.
inline long HundredthsAtImage(uint32_t image) {
  return static_cast<long>((image - 1) * (vpc::Machine::NanosecondsPerImage / 1e9) * 100 + 0.5);
}

class GifWriter {
 public:
  // block: what each of the screen's pixels becomes (PixelBlock); the
  // frame is 320 x 200 of them.
  GifWriter(std::FILE* file, Shape block);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // The header: false with the reason (errno's text, or giflib's).
  bool Start(std::string& reason);
  // Image n of the run (n = 1, 2, ... in order, none left out): its 320 x
  // 200 palette indices and its 256 colours, 8 bits a channel. The frame
  // before it is written once its length is known.
  bool AddImage(uint32_t image, const uint8_t* screen, const uint8_t* palette, std::string& reason);
  // The last image's frame, lasting until the image after it would have
  // come; then, when given, the closing still at the frame's size for
  // stillHundredths; then the file's end. The stream is left to the caller.
  bool Finish(const Picture* still, long stillHundredths, std::string& reason);

  int Width() const { return vpc::GraphicsWidth * block_.width; }
  int Height() const { return vpc::GraphicsHeight * block_.height; }

 private:
  // The show's images are kept at 320 x 200 and drawn as blocks as they are
  // written, the closing still at the frame's own size: a recording's
  // memory stays that of a few screens.
  struct Frame {
    uint32_t image = 0;
    long start = 0;  // hundredths
    Shape block{1, 1};
    int width = 0, height = 0;  // in the frame's own pixels
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;  // 256 entries
  };

  bool PutScreen(const std::vector<uint8_t>& palette, std::string& reason);
  bool Put(const Frame& frame, long delay, std::string& reason);
  bool Failed(std::string& reason) const;

  struct Output {
    std::FILE* file = nullptr;
    int error = 0;  // of the first failed write
  };
  static int WriteToFile(GifFileType* gif, const GifByteType* bytes, int length);

  Output output_;
  Shape block_;
  GifFileType* gif_ = nullptr;
  Frame pending_;
  uint32_t last_ = 0;
  // What the last frame written left on the player's canvas, in its own
  // pixels: reused only by a frame of the same blocks.
  std::vector<uint8_t> canvas_, canvasPalette_;
  std::vector<uint8_t> globalPalette_;  // empty until the screen is written
  Shape canvasBlock_{0, 0};
  std::vector<GifPixelType> line_;
};

}  // namespace host
