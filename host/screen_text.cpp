/*
 * Reads the screen row by row in mode 03h; a skipped blank row leaves no gap in the text.
 */
#include "host/screen_text.h"

namespace host {

std::string ScreenText(const vpc::Machine& machine) {
  if (machine.VideoMode() != 0x03) return "";
  std::string text;
  for (int row = 0; row < vpc::Machine::TextRows; ++row) {
    std::string content = machine.TextRow(row);
    if (!content.empty()) text += content + "\n";
  }
  return text;
}

}  // namespace host
