// The logo as artwork: reading the source picture, the terms that the
// effects rely on, and the run-length stream that the program embeds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace logo_art {

using Picture = std::array<uint8_t, 64000>;

// Reads the 320 x 200 indexed source picture; its palette must be the
// logo's palette (checked for the 32 colours the picture may use).
bool ReadPicture(const std::string& path, Picture& picture, std::string& error);

// What the picture breaks of the layout: colours 0 to 31 only; rows 0 to 39
// and 158 to 199 empty; every pixel inside a letter cell (rows 40 to 140) or
// inside a glyph square (rows 145 to 157); letter pixels in a cell's
// particle area but for row 40; the first pixel at 13038, the last at 50501.
std::vector<std::string> CheckPicture(const Picture& picture);

// The stream from the first non-zero pixel to the last, as (colour, length)
// pairs: colour changes and stretches longer than 255 start a new run.
std::vector<uint8_t> EncodeRuns(const Picture& picture);

// What a stream breaks of its form: lengths 1 to 255, a colour repeated by
// the next run only after a length of 255, the span inside the frame.
std::vector<std::string> CheckRuns(const uint8_t* runs, size_t runCount, uint16_t origin);

// The C++ source of the embedded stream.
std::string RunsSource(const std::vector<uint8_t>& runs);

}  // namespace logo_art
