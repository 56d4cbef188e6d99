// The text screen as terminal text: each run of one attribute in its SGR
// colours, so that the closing lines stay in the terminal in their colours
// and the shell prompt follows them.
#pragma once

#include <string>

#include "host/cli/options.h"
#include "vpc/text_screen.h"

namespace host {

// The rows above the cursor (all of them when it is on the first row): in
// the 16 colours where the terminal has 16 or more; with 8, the bright
// foregrounds in bold; with none, as plain characters.
std::string AnsiText(const vpc::TextScreen& screen, TerminalColours colours = TerminalColours::Indexed16);

}  // namespace host
