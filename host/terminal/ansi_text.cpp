/*
 * Builds one string from the text screen, row by row, with an SGR sequence only where the
 * attribute changes.
 */
#include "host/terminal/ansi_text.h"

namespace host {

namespace {

// The SGR of a text attribute's foreground and background.
std::string Colours(int attribute, TerminalColours colours) {
  static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // VGA colour order to ANSI's
  // Attribute 0x1E is foreground 14 on background 1: 93;44 with bright codes, or 1;33;44 when bold
  // stands for bright.
  int fg = attribute & 0x0F, bg = attribute >> 4 & 0x07;
  std::string background = std::to_string(40 + ansi[bg]);
  if (colours == TerminalColours::Indexed8) {
    return std::string("\x1b[0;") + (fg & 8 ? "1;" : "") + std::to_string(30 + ansi[fg & 7]) + ";" +
           background + "m";
  }
  return "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + ansi[fg & 7]) + ";" + background + "m";
}

}  // namespace

std::string AnsiText(const vpc::TextScreen& screen, TerminalColours colours) {
  const bool coloured = colours != TerminalColours::None;
  std::string out;
  int last = screen.CursorRow() > 0 ? screen.CursorRow() : vpc::TextRows;
  for (int row = 0; row < last; ++row) {
    int end = vpc::TextColumns;
    // Trailing spaces are dropped unless colours are on and their background is not black, since
    // those cells show.
    while (end > 0 && screen.At(row, end - 1).character == ' ' &&
           (!coloured || (screen.At(row, end - 1).attribute & 0x70) == 0)) {
      --end;
    }
    // No attribute equals -1, so each row sets its colours anew after the reset that ended the row
    // before.
    int current = -1;
    for (int column = 0; column < end; ++column) {
      vpc::TextScreen::Cell cell = screen.At(row, column);
      // Without bit 7, which Colours ignores, cells differing only there share a run.
      int attribute = cell.attribute & 0x7F;
      if (coloured && attribute != current) {
        out += Colours(attribute, colours);
        current = attribute;
      }
      out += cell.character >= 0x20 && cell.character < 0x7F ? static_cast<char>(cell.character) : ' ';
    }
    out += coloured ? "\x1b[0m\r\n" : "\r\n";
  }
  return out;
}

}  // namespace host
