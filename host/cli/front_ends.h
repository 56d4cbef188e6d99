// The window and the terminal player as the command reaches them: from
// their modules, opened only when the show plays there.
#pragma once

#include <optional>
#include <string>

#include "host/cli/options.h"
#include "host/session/session.h"

namespace host {

// Whether this loader was built with the window, the terminal player and
// the MP4 recorder: each is left out of a build without its library
// (LOADER_WINDOW, LOADER_TERMINAL, LOADER_MP4).
bool WindowBuilt();
bool TerminalBuilt();
bool Mp4RecorderBuilt();

// What standard input and output lack to be a terminal to play in, as
// "a terminal ..."; empty when they are one.
std::string WhatTheTerminalLacks();
bool TerminalAvailable();

// As PlayInWindow (host/window/window_player.h). A window module that
// cannot be opened is a missing window, given as the reason, unless a
// display is set: then it is said in one line and the exit code is 1.
std::optional<int> PlayInWindowModule(Session& session, const Options& options, std::string& noWindow);

// As PlayInTerminal (host/terminal/terminal_player.h); a module that cannot
// be opened is said in one line, and the exit code is 1.
int PlayInTerminalModule(Session& session, const Options& options);

}  // namespace host
