// The show in a desktop window, paced like the VGA: images at 70.086 per
// second whatever the host display's rate, the newest one at each host
// refresh, crisp pixels at 4:3.
#pragma once

#include <optional>
#include <string>

#include "host/options.h"

namespace host {

// Plays the whole show and the closing screen; the process's exit code.
// Nothing, with the reason, when no window can be opened: the caller then
// runs the show headless.
std::optional<int> PlayInWindow(const Options& options, std::string& noWindow);

}  // namespace host
