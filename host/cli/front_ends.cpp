#include "host/cli/front_ends.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/files/printable.h"
#include "host/modules/module.h"
#include "host/terminal/terminal_player.h"
#include "host/window/window_player.h"

namespace host {

namespace {

constexpr int ModuleMissing = 1;

// The display that SDL would open, if one is set, as a message quotes it.
std::string DisplayName() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return std::string(variable) + "=" + Printable(value);
  }
  return "";
}

}  // namespace

bool WindowBuilt() { return LOADER_WITH_WINDOW != 0; }
bool TerminalBuilt() { return LOADER_WITH_TERMINAL != 0; }
bool Mp4RecorderBuilt() { return LOADER_WITH_MP4 != 0; }

std::string WhatTheTerminalLacks() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return "a terminal on standard input and output";
  // A dumb terminal, or one that names no type, moves no cursor and shows
  // no colour: the picture would be escape sequences printed as text.
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return "a terminal that names its type (TERM is not set)";
  if (std::string(type) == "dumb") return "a terminal that moves its cursor (TERM is dumb)";
  return "";
}

bool TerminalAvailable() { return WhatTheTerminalLacks().empty(); }

std::optional<int> PlayInWindowModule(Session& session, const Options& options, std::string& noWindow) {
  std::string reason;
  auto* play = ModuleFunction<decltype(PlayInWindow)>("window", PlayInWindowEntry, reason);
  if (play != nullptr) return play(session, options, noWindow);
  std::string display = DisplayName();
  if (display.empty()) {
    noWindow = reason;
    return std::nullopt;
  }
  std::fprintf(stderr, "loader: cannot open the window on %s: %s\n", display.c_str(), reason.c_str());
  return ModuleMissing;
}

int PlayInTerminalModule(Session& session, const Options& options) {
  std::string reason;
  auto* play = ModuleFunction<decltype(PlayInTerminal)>("terminal", PlayInTerminalEntry, reason);
  if (play != nullptr) return play(session, options);
  std::fprintf(stderr, "loader: cannot play in the terminal: %s\n", reason.c_str());
  return ModuleMissing;
}

}  // namespace host
