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
// frame is drawn, the colours it was drawn in, the image its comment
// names (0 when none) and its delay in hundredths.
struct GifFrame {
  int index = 0;
  bool last = false;
  uint32_t image = 0;
  int delay = 0;
  std::vector<uint8_t> canvas;
  std::vector<uint8_t> palette;
};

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
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        frame.canvas[static_cast<size_t>(d.Top + y) * width + d.Left + x] = saved.RasterBits[y * d.Width + x];
      }
    }
    frame.palette.clear();
    for (int i = 0; i < d.ColorMap->ColorCount; ++i) {
      frame.palette.insert(frame.palette.end(), {d.ColorMap->Colors[i].Red, d.ColorMap->Colors[i].Green,
                                                 d.ColorMap->Colors[i].Blue});
    }
    seen(frame);
  }
  DGifCloseFile(gif, &error);
  return true;
}

// A picture drawn scale times as wide and as tall by nearest neighbour,
// back at its own size; nothing when any block of scale x scale pixels is
// not of one colour.
inline std::optional<std::vector<uint8_t>> Downscaled(const std::vector<uint8_t>& pixels, int width,
                                                      int height, int scale) {
  std::vector<uint8_t> out(static_cast<size_t>(width / scale) * (height / scale));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t pixel = pixels[static_cast<size_t>(y) * width + x];
      uint8_t& kept = out[static_cast<size_t>(y / scale) * (width / scale) + x / scale];
      if (y % scale == 0 && x % scale == 0) {
        kept = pixel;
      } else if (pixel != kept) {
        return std::nullopt;
      }
    }
  }
  return out;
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
