// The text screen as terminal text: each run of one attribute in its
// 16-colour SGR, so that the closing lines stay in the terminal in their
// colours and the shell prompt follows them.
#pragma once

#include <string>

#include "vpc/text_screen.h"

namespace host {

// The rows above the cursor (all of them when it is on the first row).
std::string AnsiText(const vpc::TextScreen& screen);

}  // namespace host
