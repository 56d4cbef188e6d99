// The show in a desktop window, paced like the VGA: images at 70.086 per
// second whatever the host display's rate, the newest one at each host
// refresh, crisp pixels at 4:3.
#pragma once

#include <optional>
#include <string>

#include "host/cli/options.h"
#include "host/session/session.h"

namespace host {

// Plays the prepared session's show and then its closing screen; the
// process's exit code. Nothing, with the reason, when no window can be
// opened: the caller then plays the show another way.
std::optional<int> PlayInWindow(Session& session, const Options& options, std::string& noWindow);

// The name under which the module loader-window.so gives PlayInWindow.
inline constexpr char PlayInWindowEntry[] = "LoaderPlayInWindow";

}  // namespace host
