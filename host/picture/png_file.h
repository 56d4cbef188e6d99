// 8-bit indexed PNG images of the screen, with the DAC as their palette, and
// RGB ones of the window's view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/picture/display_picture.h"
#include "vpc/palettes.h"

namespace host {

struct PngOptions {
  // A pHYs chunk, when given: pixels per unit across and down, so that 6
  // and 5 make each pixel 5 wide to 6 tall.
  uint32_t aspectX = 0;
  uint32_t aspectY = 0;
};

// Whether PNG files can be written at all: true, or false with a reason
// that names path when the loader command's PNG writer, which is in a
// module, cannot be opened; an output that writes PNG files asks before
// the show starts.
bool CanWritePng(const std::string& path, std::string& error);

// Writes an 8-bit indexed image with its palette (8-bit red, green, blue
// per entry); false with a reason on any failure, in which case nothing is
// left under path.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const std::vector<uint8_t>& palette, std::string& error, const PngOptions& options = {});

// An 8-bit RGB image, from pixels of 0xRRGGBB, as the window shows it.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb,
                 std::string& error);

// The 320 x 200 screen with the DAC as its palette.
bool WriteScreenPng(const std::string& path, const uint8_t* pixels, const vpc::DacTable& dac,
                    std::string& error, const PngOptions& options = {});

// An 8-bit palette image as read back: one index per pixel and the
// palette's 8-bit red, green, blue entries.
struct IndexedImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;
  uint32_t aspectX = 0;  // pHYs, 0 when absent
  uint32_t aspectY = 0;
};

// Reads a palette PNG of bit depth 8; false with a reason for anything else.
bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& error);

}  // namespace host
