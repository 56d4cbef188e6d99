// How the terminal player draws: in the colours asked for, or else the
// richest the terminal is found to have, and with Unicode's block symbols
// or ASCII characters alone, as the terminal can show them.
#pragma once

#include <optional>
#include <string>

#include "host/cli/options.h"

namespace host {

// What is found of the terminal.
struct TerminalFindings {
  // The richest colours whose sequences libchafa's terminal database gives
  // the terminal (from TERM, COLORTERM and the terminals' own variables).
  TerminalColours richest = TerminalColours::Truecolor;
  // The colours terminfo gives it; nothing when terminfo does not know it.
  std::optional<int> databaseColours;
  // The locale's characters are UTF-8.
  bool utf8 = true;
};

struct TerminalDrawing {
  TerminalColours colours = TerminalColours::Truecolor;  // never Richest
  bool graphics = false;  // sixel or kitty graphics, where libchafa finds the terminal has them
  bool unicode = true;    // block and half-block symbols; else printable ASCII
};

// The colours asked for are drawn as asked (the user knows the terminal
// better than its database, and so gets symbols, never pixel graphics);
// by default the richest libchafa finds, except that a terminal that
// terminfo gives no colours gets none. Unicode's symbols need a UTF-8
// locale, and are not sent to a terminal that terminfo gives no colours
// unless colours were asked for: that is an old terminal.
TerminalDrawing ChooseDrawing(TerminalColours asked, const TerminalFindings& found);

// How --verbose says it: "256-colour symbols", "ASCII without colours" ...
std::string DrawingName(const TerminalDrawing& drawing);

// The text in printable ASCII, for a terminal that shows no more: the
// status lines' dot and arrows as ASCII, any other character as '?', and
// control characters left out.
std::string AsciiOnly(const std::string& text);

}  // namespace host
