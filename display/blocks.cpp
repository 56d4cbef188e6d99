// Block operations on frames and the screen. Nothing is checked or clipped:
// the callers keep every rectangle inside the 320 x 200 frame, and offsets
// are 16-bit as the hardware's index registers are.
#include "display/display.h"
#include "pc/pc.h"

namespace {

uint16_t Offset(uint16_t x, uint16_t y) { return static_cast<uint16_t>(y * FrameWidth + x); }

}  // namespace

void FillFrame(Frame frame, uint16_t byteCount, uint8_t colour) {
  pc::FillWords(frame.segment, 0, pc::Word(colour, colour), static_cast<uint16_t>(byteCount / 2));
}

void FillSpan(Frame frame, uint16_t offset, uint16_t byteCount, uint8_t colour) {
  pc::FillWords(frame.segment, offset, pc::Word(colour, colour), static_cast<uint16_t>(byteCount / 2));
  if (byteCount & 1) pc::WriteByte(frame.segment, static_cast<uint16_t>(offset + byteCount - 1), colour);
}

void CopyFrame(Frame source, Frame destination, uint16_t byteCount) {
  pc::CopyWords(source.segment, 0, destination.segment, 0, static_cast<uint16_t>(byteCount / 2));
}

void CopyBlock(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t destX, uint16_t destY,
               Frame source, Frame destination) {
  if (y2 < y1) return;
  uint16_t width = static_cast<uint16_t>(x2 - x1);
  uint16_t from = Offset(x1, y1);
  uint16_t to = Offset(destX, destY);
  // Counted so that an inclusive bound of 65535 still ends.
  for (uint32_t rows = static_cast<uint32_t>(y2 - y1) + 1; rows > 0; --rows) {
    pc::CopyBytes(source.segment, from, destination.segment, to, width);
    from = static_cast<uint16_t>(from + FrameWidth);
    to = static_cast<uint16_t>(to + FrameWidth);
  }
}

void CopyBlockTransparent(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t destX, uint16_t destY,
                          Frame source, Frame destination) {
  if (y2 < y1 || x2 < x1) return;
  // Pixel by pixel, colour 0 left out, a row at a time.
  uint32_t columns = static_cast<uint32_t>(x2 - x1) + 1;
  uint32_t rows = static_cast<uint32_t>(y2 - y1) + 1;
  uint16_t from = Offset(x1, y1);
  uint16_t to = Offset(destX, destY);
  if (columns <= 0xFFFF) {
    for (; rows > 0; --rows, from = static_cast<uint16_t>(from + FrameWidth),
                             to = static_cast<uint16_t>(to + FrameWidth)) {
      pc::CopyNonZeroBytes(source.segment, from, destination.segment, to, static_cast<uint16_t>(columns));
    }
    return;
  }
  // A row of the whole segment (x1 = 0, x2 = 65535) is one byte longer
  // than a count can say: its last byte goes on its own.
  for (; rows > 0;
       --rows, from = static_cast<uint16_t>(from + FrameWidth), to = static_cast<uint16_t>(to + FrameWidth)) {
    pc::CopyNonZeroBytes(source.segment, from, destination.segment, to, 0xFFFF);
    pc::CopyNonZeroBytes(source.segment, static_cast<uint16_t>(from + 0xFFFF), destination.segment,
                         static_cast<uint16_t>(to + 0xFFFF), 1);
  }
}
