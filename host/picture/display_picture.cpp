/*
 * Turns the emulated machine's screen into a picture of palette indices, and such pictures into
 * other forms. DisplayPicture picks the graphics or text path by the machine's mode; both replace
 * the size, pixels and palette of the caller's Picture, so one object can be reused from frame to
 * frame. EightDotText then narrows a text picture while staying in indices, and ToRgb32 resolves
 * indices to colours.
 */
#include "host/picture/display_picture.h"

#include "host/picture/vga_font.h"

namespace host {

namespace {

constexpr int CellWidth = 9;
constexpr int CellHeight = 16;
// The underline cursor covers scan lines 14 and 15 of a 16-line cell.
constexpr int CursorTop = 14;

}  // namespace

void GraphicsPicture(const uint8_t* screen, const vpc::DacTable& dac, Picture& out) {
  out.width = vpc::GraphicsWidth;
  out.height = vpc::GraphicsHeight;
  out.pixels.assign(screen, screen + vpc::GraphicsBytes);
  out.palette.resize(dac.size());
  // Pixels stay untouched indices; only the palette is widened, channel by channel, so 32 becomes
  // (32 * 255 + 31) / 63 = 130.
  for (size_t i = 0; i < dac.size(); ++i) out.palette[i] = ScaleChannel(dac[i]);
}

void TextPicture(const vpc::Machine& machine, BlinkPhase phase, Picture& out) {
  out.width = TextPictureWidth;
  out.height = TextPictureHeight;
  out.pixels.assign(TextPictureWidth * TextPictureHeight, 0);
  out.palette.clear();
  for (const auto& c : vpc::TextColours()) {
    out.palette.insert(out.palette.end(), {ScaleChannel(c.red), ScaleChannel(c.green), ScaleChannel(c.blue)});
  }
  vpc::TextScreen screen = machine.Text();
  int cursorRow = screen.CursorRow();
  int cursorColumn = screen.CursorColumn();
  for (int row = 0; row < vpc::TextRows; ++row) {
    for (int column = 0; column < vpc::TextColumns; ++column) {
      vpc::TextScreen::Cell cell = screen.At(row, column);
      uint8_t foreground = cell.attribute & 0x0F;
      // Bit 7 is left out because it means blinking, so backgrounds reach only the first 8
      // colours: 0x9E is colour 14 on colour 1, blinking.
      uint8_t background = (cell.attribute >> 4) & 0x07;
      // The top attribute bit makes a character blink.
      bool hidden = (cell.attribute & 0x80) != 0 && !phase.blinkingOn;
      const uint8_t* glyph = VgaFont[cell.character];
      // Line-drawing characters carry their eighth column into the ninth.
      bool extend = cell.character >= 0xC0 && cell.character <= 0xDF;
      bool cursorHere = phase.cursorOn && row == cursorRow && column == cursorColumn;
      for (int line = 0; line < CellHeight; ++line) {
        uint8_t bits = hidden ? 0 : glyph[line];
        uint8_t* pixel = &out.pixels[(row * CellHeight + line) * TextPictureWidth + column * CellWidth];
        for (int dot = 0; dot < CellWidth; ++dot) {
          bool on = dot < 8 ? (bits >> (7 - dot)) & 1 : extend && (bits & 1);
          // Set after the glyph's bit, so the cursor shows in the cell's foreground even while a
          // blinking character is hidden, across all nine dots.
          if (cursorHere && line >= CursorTop) on = true;
          pixel[dot] = on ? foreground : background;
        }
      }
    }
  }
}

void DisplayPicture(const vpc::Machine& machine, BlinkPhase phase, Picture& out) {
  if (machine.InGraphicsMode()) {
    GraphicsPicture(machine.Screen(), machine.DacEntries(), out);
  } else {
    TextPicture(machine, phase, out);
  }
}

// Needs a text picture 720 wide, whose 80 cells fill the 640 exactly, and an out other than text,
// since out is resized before text is read.
void EightDotText(const Picture& text, Picture& out) {
  out.width = EightDotTextWidth;
  out.height = text.height;
  out.palette = text.palette;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  uint8_t* to = out.pixels.data();
  for (int y = 0; y < text.height; ++y) {
    const uint8_t* row = &text.pixels[static_cast<size_t>(y) * text.width];
    for (int x = 0; x < text.width; ++x) {
      if (x % CellWidth != CellWidth - 1) *to++ = row[x];
    }
  }
}

void ToRgb32(const Picture& picture, std::vector<uint32_t>& out) {
  // Indices without a complete palette entry stay black.
  uint32_t colours[256] = {};
  for (size_t i = 0; i * 3 + 2 < picture.palette.size() && i < 256; ++i) {
    colours[i] = uint32_t{picture.palette[i * 3]} << 16 | uint32_t{picture.palette[i * 3 + 1]} << 8 |
                 picture.palette[i * 3 + 2];
  }
  out.resize(picture.pixels.size());
  for (size_t i = 0; i < picture.pixels.size(); ++i) out[i] = colours[picture.pixels[i]];
}

}  // namespace host
