// The text screen of a machine as a reader sees it: cells, rows and the
// cursor. The trace, the window, the terminal and the closing text all read
// it through this, so that they agree on what the screen holds.
#pragma once

#include <cstdint>
#include <string>

#include "vpc/memory.h"
#include "vpc/video.h"

namespace vpc {

class TextScreen {
 public:
  struct Cell {
    uint8_t character;
    uint8_t attribute;
  };

  explicit TextScreen(const Memory& memory) : memory_(memory) {}

  Cell At(int row, int column) const;
  // The row's characters, trailing blanks trimmed.
  std::string Row(int row) const;
  int CursorRow() const { return *memory_.At(BiosCursorRow); }
  int CursorColumn() const { return *memory_.At(BiosCursorColumn); }

 private:
  const Memory& memory_;
};

}  // namespace vpc
