// The text screen as a user would copy it off the monitor.
#pragma once

#include <string>

#include "vpc/machine.h"

namespace host {

// The non-blank rows, each ending in a newline; empty unless the machine
// is in text mode.
std::string ScreenText(const vpc::Machine& machine);

}  // namespace host
