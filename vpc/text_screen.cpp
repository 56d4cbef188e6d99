/*
 * Reads cells and rows straight from the machine's text memory on every call.
 */
#include "vpc/text_screen.h"

namespace vpc {

TextScreen::Cell TextScreen::At(int row, int column) const {
  uint16_t offset = static_cast<uint16_t>((row * TextColumns + column) * 2);
  return Cell{memory_.Read(TextSegment, offset),
              memory_.Read(TextSegment, static_cast<uint16_t>(offset + 1))};
}

std::string TextScreen::Row(int row) const {
  std::string text;
  for (int column = 0; column < TextColumns; ++column) text += static_cast<char>(At(row, column).character);
  // The length 2 keeps the NUL in the set, so zero cells are trimmed like spaces.
  size_t end = text.find_last_not_of(" \0", std::string::npos, 2);
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace vpc
