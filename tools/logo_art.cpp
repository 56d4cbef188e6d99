/*
 * Turns the logo picture into a run-length stream and checks both forms against the layout.
 * ReadPicture fills a 320 x 200 array of palette indices, CheckPicture lists what breaks the
 * layout, and EncodeRuns and RunsSource make the stream and its C++ text. EncodeRuns trusts the
 * fixed first and last offsets instead of searching for them, so a picture belongs through
 * CheckPicture first. CheckRuns needs only the finished stream and its origin.
 */
#include "tools/logo_art.h"

#include <cstdio>

#include "host/picture/png_file.h"
#include "logo/logo.h"

namespace logo_art {

namespace {

constexpr int Width = 320;
constexpr uint32_t FirstPixel = LogoOrigin + 1;
// Row 157, column 261: 157 * 320 + 261.
constexpr uint32_t LastPixel = 50501;

bool InGlyphSquare(int x, int y) {
  if (y < 145 || y > 157) return false;
  for (int i = 1; i <= 11; ++i) {
    if (x >= GlyphColumns[i] && x <= GlyphColumns[i] + GlyphSize - 1) return true;
  }
  return false;
}

// Row 40 belongs to the cells but not to their particle areas: pixels there
// are drawn while a letter is whole and vanish when it bursts.
bool InLetterCell(int x, int y) {
  for (int k = 1; k <= 4; ++k) {
    // The left bound is exclusive and the other three inclusive: column x1 itself lies outside the
    // cell.
    const LetterCell& c = LetterCells[k];
    if (x > c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2) return true;
  }
  return false;
}

std::string Where(uint32_t offset) {
  return "row " + std::to_string(offset / Width) + ", column " + std::to_string(offset % Width);
}

}  // namespace

bool ReadPicture(const std::string& path, Picture& picture, std::string& error) {
  host::IndexedImage image;
  if (!host::ReadIndexedPng(path, image, error)) return false;
  if (image.width != 320 || image.height != 200) {
    error = path + " must be 320 x 200";
    return false;
  }
  // Pixels are stored as bare indices, so a reordered palette would change the colours unnoticed.
  // The DAC values are scaled to 8 bits before comparing, and a palette too short for 32 entries
  // fails as a mismatch does.
  for (int i = 0; i < 32; ++i) {
    const DacColor& c = LogoPalette[i];
    const uint8_t want[3] = {host::ScaleChannel(c.red), host::ScaleChannel(c.green),
                             host::ScaleChannel(c.blue)};
    for (int channel = 0; channel < 3; ++channel) {
      size_t at = static_cast<size_t>(i) * 3 + channel;
      if (at >= image.palette.size() || image.palette[at] != want[channel]) {
        error = path + ": palette entry " + std::to_string(i) + " is not the logo palette's";
        return false;
      }
    }
  }
  std::copy(image.pixels.begin(), image.pixels.end(), picture.begin());
  return true;
}

std::vector<std::string> CheckPicture(const Picture& picture) {
  std::vector<std::string> problems;
  uint32_t first = 0, last = 0;
  bool any = false;
  for (uint32_t offset = 0; offset < picture.size(); ++offset) {
    uint8_t colour = picture[offset];
    if (colour == 0) continue;
    int x = static_cast<int>(offset % Width);
    int y = static_cast<int>(offset / Width);
    if (colour > 31) problems.push_back("colour " + std::to_string(colour) + " at " + Where(offset));
    // Row 40 may also hold pixels in columns 211 to 258, outside any cell.
    if (!InLetterCell(x, y) && !InGlyphSquare(x, y) && !(y == 40 && x > 210 && x < 259)) {
      problems.push_back("pixel outside every letter cell and glyph square at " + Where(offset));
    }
    if (!any) first = offset;
    last = offset;
    any = true;
  }
  if (!any) {
    problems.push_back("the picture is empty");
    return problems;
  }
  if (first != FirstPixel) problems.push_back("first pixel at " + Where(first) + ", not row 40, column 238");
  if (last != LastPixel) problems.push_back("last pixel at " + Where(last) + ", not row 157, column 261");
  return problems;
}

std::vector<uint8_t> EncodeRuns(const Picture& picture) {
  std::vector<uint8_t> runs;
  uint32_t offset = FirstPixel;
  while (offset <= LastPixel) {
    uint8_t colour = picture[offset];
    // The bound is tested before the pixel is read, and the limit of 255 keeps the length within
    // its byte. A stretch of 600 equal pixels becomes runs of 255, 255 and 90; zero pixels between
    // the ends are encoded like any other colour.
    uint32_t length = 1;
    while (offset + length <= LastPixel && length < 255 && picture[offset + length] == colour) ++length;
    runs.push_back(colour);
    runs.push_back(static_cast<uint8_t>(length));
    offset += length;
  }
  return runs;
}

std::vector<std::string> CheckRuns(const uint8_t* runs, size_t runCount, uint16_t origin) {
  std::vector<std::string> problems;
  uint32_t total = 0;
  for (size_t r = 0; r < runCount; ++r) {
    uint8_t colour = runs[r * 2];
    uint8_t length = runs[r * 2 + 1];
    if (length == 0) problems.push_back("run " + std::to_string(r) + " has length 0");
    if (colour > 31) problems.push_back("run " + std::to_string(r) + " has colour " + std::to_string(colour));
    // The two bytes before this pair are the previous run's colour and length.
    if (r > 0 && runs[r * 2 - 2] == colour && runs[r * 2 - 1] != 255) {
      problems.push_back("runs " + std::to_string(r - 1) + " and " + std::to_string(r) +
                         " share a colour after a run shorter than 255");
    }
    total += length;
  }
  // The origin is the offset just before the first pixel, so origin + total is the last pixel's
  // offset and may be 63999 at most.
  if (origin + total >= 64000) problems.push_back("the stream runs past the frame");
  return problems;
}

std::string RunsSource(const std::vector<uint8_t>& runs) {
  std::string out =
      "// Made by tools/encode_logo from art/logo.png: edit the picture and run\n"
      "// `make logo`, not this file.\n"
      "#include \"logo/logo.h\"\n\n"
      "const uint16_t LogoRunCount = " +
      std::to_string(runs.size() / 2) +
      ";\n\n"
      "const uint8_t LogoRuns[] = {\n";
  for (size_t i = 0; i < runs.size(); i += 2) {
    if (i % 16 == 0) out += "   ";
    char pair[16];
    std::snprintf(pair, sizeof pair, " %u, %u,", runs[i], runs[i + 1]);
    out += pair;
    // Eight pairs go on a line: i counts bytes in steps of two, so 14 marks the eighth pair. The
    // last pair ends its line even when that is short.
    if (i % 16 == 14 || i + 2 == runs.size()) out += "\n";
  }
  out += "};\n";
  return out;
}

}  // namespace logo_art
