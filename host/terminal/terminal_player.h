// The show in the terminal it was started from, drawn with libchafa,
// scaled to the terminal at 4:3 and paced like the VGA. The closing text
// screen is left in the terminal as text, where the shell prompt follows.
#pragma once

#include "host/cli/options.h"
#include "host/session/session.h"

namespace host {

// Plays the prepared session's whole show; the process's exit code.
int PlayInTerminal(Session& session, const Options& options);

// The name under which the module loader-terminal.so gives PlayInTerminal.
inline constexpr char PlayInTerminalEntry[] = "LoaderPlayInTerminal";

}  // namespace host
