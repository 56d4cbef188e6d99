/*
 * Turns what was asked for and what was found of the terminal into one way of drawing, puts that
 * into words, and reduces text to printable ASCII. Nothing here touches the terminal or keeps
 * state: each result depends on the arguments alone.
 */
#include "host/terminal/terminal_drawing.h"

namespace host {

namespace {

// An unknown terminal (no value) does not count as colourless, so it keeps the richest colours
// found.
bool Colourless(const TerminalFindings& found) { return found.databaseColours && *found.databaseColours < 8; }

}  // namespace

TerminalDrawing ChooseDrawing(TerminalColours asked, const TerminalFindings& found) {
  TerminalDrawing drawing;
  if (asked != TerminalColours::Richest) {
    drawing.colours = asked;
  } else if (Colourless(found)) {
    drawing.colours = TerminalColours::None;
  } else {
    drawing.colours = found.richest;
    drawing.graphics = true;
  }
  // With 0 database colours and a UTF-8 locale, Richest ends as ASCII without colours, but 16
  // colours asked for get symbols.
  drawing.unicode = found.utf8 && !(Colourless(found) && drawing.colours == TerminalColours::None);
  return drawing;
}

std::string DrawingName(const TerminalDrawing& drawing) {
  std::string what = drawing.unicode ? "symbols" : "ASCII";
  switch (drawing.colours) {
    case TerminalColours::Richest:
    case TerminalColours::Truecolor: return "truecolor " + what;
    case TerminalColours::Indexed256: return "256-colour " + what;
    case TerminalColours::Indexed16: return "16-colour " + what;
    case TerminalColours::Indexed8: return "8-colour " + what;
    case TerminalColours::None: break;
  }
  return what + " without colours";
}

std::string AsciiOnly(const std::string& text) {
  static const struct {
    const char* utf8;
    const char* ascii;
  } known[] = {{"\u00b7", "-"}, {"\u2190", "<-"}, {"\u2192", "->"}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7f) {
      out += text[i++];
      continue;
    }
    if (byte < 0x80) {
      ++i;  // a control character
      continue;
    }
    // The whole UTF-8 character is taken with its continuation bytes, so the two bytes of U+00B7
    // become one '-', not two.
    size_t length = 1;
    while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xc0) == 0x80)
      ++length;
    const char* replacement = "?";
    for (const auto& pair : known) {
      if (text.compare(i, length, pair.utf8) == 0) replacement = pair.ascii;
    }
    out += replacement;
    i += length;
  }
  return out;
}

}  // namespace host
