// The show in the terminal it was started from, drawn with libchafa:
// truecolor symbols (or sixel or kitty graphics where libchafa finds the
// terminal can), scaled to the terminal at 4:3 and paced like the VGA. The
// closing text screen is left in the terminal as text, where the shell
// prompt follows.
#pragma once

#include <string>

#include "host/options.h"

namespace host {

// Whether standard input and output are a terminal to play in.
bool TerminalAvailable();

// Plays the whole show; the process's exit code.
int PlayInTerminal(const Options& options);

}  // namespace host
