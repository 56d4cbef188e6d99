// What the recording tests share: the trace of a run, CRCs as the trace
// computes them, a GIF's frames as a player composes them, and pictures
// scaled by whole multiples taken back to their own size.
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/picture/display_picture.h"
#include "tests/run_process.h"
#include "tests/virtual_pc_fixture.h"

namespace testing_support {

struct TracedImage {
  uint32_t screen, dac;
};

// Image number to its CRCs, from a trace.
inline std::map<uint32_t, TracedImage> ReadTrace(const std::string& path) {
  std::map<uint32_t, TracedImage> images;
  std::stringstream in(ReadFile(path));
  std::regex line("([0-9]+) ([0-9a-f]{8}) ([0-9a-f]{8})");
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (std::regex_match(text, m, line)) {
      images[std::stoul(m[1])] = {static_cast<uint32_t>(std::stoul(m[2], nullptr, 16)),
                                  static_cast<uint32_t>(std::stoul(m[3], nullptr, 16))};
    }
  }
  return images;
}

inline uint32_t Crc(const uint8_t* data, size_t size) {
  return static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

// An 8-bit palette back to the DAC's 6-bit values.
inline std::vector<uint8_t> SixBit(const std::vector<uint8_t>& palette) {
  std::vector<uint8_t> dac(768, 0);
  for (size_t i = 0; i < 768 && i < palette.size(); ++i)
    dac[i] = static_cast<uint8_t>((palette[i] * 63 + 127) / 255);
  return dac;
}

// One frame of a GIF as a player shows it: the whole canvas after the
// frame is drawn, in colours (0xRRGGBB, the transparent pixels keeping what
// was there), and as the indices its pixels had when drawn (a transparent
// pixel keeping the index under it) with the colours of this frame's
// table; the image its comment names (0 when none), its delay in
// hundredths, its rectangle and whether it has a transparent index.
struct GifFrame {
  int index = 0;
  bool last = false;
  uint32_t image = 0;
  int delay = 0;
  std::vector<uint32_t> colours;
  std::vector<uint8_t> canvas;
  std::vector<uint8_t> palette;
  int left = 0, top = 0, width = 0, height = 0;
  bool transparent = false;
};

// Whether the indices of the canvas, in the frame's colours, are the
// colours the player shows: the frame is one image, as a screen of
// indices and a palette would show it.
inline bool IndicesShowTheColours(const GifFrame& frame) {
  for (size_t i = 0; i < frame.canvas.size(); ++i) {
    size_t at = frame.canvas[i] * size_t{3};
    if (at + 2 >= frame.palette.size()) return false;
    uint32_t colour =
        uint32_t{frame.palette[at]} << 16 | uint32_t{frame.palette[at + 1]} << 8 | frame.palette[at + 2];
    if (colour != frame.colours[i]) return false;
  }
  return true;
}

// Decodes the GIF, handing each frame in turn to seen; false when it
// cannot be read. width and height: its screen's.
inline bool ReadGif(const std::string& path, int& width, int& height,
                    const std::function<void(const GifFrame&)>& seen) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return false;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return false;
  }
  width = gif->SWidth;
  height = gif->SHeight;
  GifFrame frame;
  frame.canvas.assign(static_cast<size_t>(width) * height, 0);
  frame.colours.assign(frame.canvas.size(), 0);
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& saved = gif->SavedImages[f];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, f, &control);
    frame.index = f;
    frame.last = f + 1 == gif->ImageCount;
    frame.delay = control.DelayTime;
    frame.image = 0;
    for (int e = 0; e < saved.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = saved.ExtensionBlocks[e];
      if (block.Function == COMMENT_EXT_FUNC_CODE) {
        std::string text(reinterpret_cast<char*>(block.Bytes), static_cast<size_t>(block.ByteCount));
        if (text.rfind("image ", 0) == 0) frame.image = static_cast<uint32_t>(std::stoul(text.substr(6)));
      }
    }
    const GifImageDesc& d = saved.ImageDesc;
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    if (map == nullptr) {
      DGifCloseFile(gif, &error);
      return false;
    }
    frame.left = d.Left, frame.top = d.Top, frame.width = d.Width, frame.height = d.Height;
    frame.transparent = control.TransparentColor != NO_TRANSPARENT_COLOR;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        int pixel = saved.RasterBits[y * d.Width + x];
        if (pixel == control.TransparentColor) continue;
        size_t at = static_cast<size_t>(d.Top + y) * width + d.Left + x;
        frame.canvas[at] = static_cast<uint8_t>(pixel);
        const GifColorType& c = map->Colors[pixel < map->ColorCount ? pixel : 0];
        frame.colours[at] = uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
      }
    }
    // The colours past a short table's end are black: the canvas's
    // indices all fall inside the table whenever its colours are the ones
    // shown (IndicesShowTheColours).
    frame.palette.assign(768, 0);
    for (int i = 0; i < map->ColorCount; ++i) {
      frame.palette[i * 3] = map->Colors[i].Red;
      frame.palette[i * 3 + 1] = map->Colors[i].Green;
      frame.palette[i * 3 + 2] = map->Colors[i].Blue;
    }
    seen(frame);
  }
  DGifCloseFile(gif, &error);
  return true;
}

// A picture drawn with each pixel a block of across x down pixels, back at
// its own size; nothing when any block is not of one colour, or the size
// is no whole number of blocks.
inline std::optional<std::vector<uint8_t>> Downscaled(const std::vector<uint8_t>& pixels, int width,
                                                      int height, int across, int down) {
  if (width % across != 0 || height % down != 0 || pixels.size() != static_cast<size_t>(width) * height)
    return std::nullopt;
  std::vector<uint8_t> out(static_cast<size_t>(width / across) * (height / down));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t pixel = pixels[static_cast<size_t>(y) * width + x];
      uint8_t& kept = out[static_cast<size_t>(y / down) * (width / across) + x / across];
      if (y % down == 0 && x % across == 0) {
        kept = pixel;
      } else if (pixel != kept) {
        return std::nullopt;
      }
    }
  }
  return out;
}

// The same with square blocks, scale times as wide and as tall.
inline std::optional<std::vector<uint8_t>> Downscaled(const std::vector<uint8_t>& pixels, int width,
                                                      int height, int scale) {
  return Downscaled(pixels, width, height, scale, scale);
}

// The closing text screen of a keyless run at 12:34:56.78 as the window
// draws it, cursor shown, in the VGA's 8-dot cells: each 9-dot cell's
// first eight columns, 640 x 400.
inline host::Picture KeylessClosingText() {
  vpc::Machine machine(TestConfig());
  EXPECT_EQ(vpc::RunProgram(machine), 0);
  host::Picture text, narrow;
  host::TextPicture(machine, {true, true}, text);
  narrow.width = 640;
  narrow.height = text.height;
  narrow.palette = text.palette;
  for (int y = 0; y < text.height; ++y) {
    for (int x = 0; x < text.width; ++x) {
      if (x % 9 < 8) narrow.pixels.push_back(text.pixels[static_cast<size_t>(y) * text.width + x]);
    }
  }
  return narrow;
}

}  // namespace testing_support
