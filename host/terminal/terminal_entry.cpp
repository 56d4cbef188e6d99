// The entry of the module loader-terminal.so, by which the loader command
// plays the show in the terminal.
#include "host/terminal/terminal_player.h"

extern "C" int LoaderPlayInTerminal(host::Session& session, const host::Options& options) {
  return host::PlayInTerminal(session, options);
}
