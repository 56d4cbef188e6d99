#include "host/terminal/ansi_text.h"

namespace host {

std::string AnsiText(const vpc::TextScreen& screen) {
  static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // VGA colour order to ANSI's
  std::string out;
  int last = screen.CursorRow() > 0 ? screen.CursorRow() : vpc::TextRows;
  for (int row = 0; row < last; ++row) {
    int end = vpc::TextColumns;
    while (end > 0 && screen.At(row, end - 1).character == ' ' &&
           (screen.At(row, end - 1).attribute & 0x70) == 0) {
      --end;
    }
    int current = -1;
    for (int column = 0; column < end; ++column) {
      vpc::TextScreen::Cell cell = screen.At(row, column);
      int attribute = cell.attribute & 0x7F;
      if (attribute != current) {
        int fg = attribute & 0x0F, bg = attribute >> 4 & 0x07;
        out += "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + ansi[fg & 7]) + ";" +
               std::to_string(40 + ansi[bg]) + "m";
        current = attribute;
      }
      out += cell.character >= 0x20 && cell.character < 0x7F ? static_cast<char>(cell.character) : ' ';
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace host
