// The entry of the module loader-window.so, by which the loader command
// plays the show in a window.
#include "host/window/window_player.h"

extern "C" std::optional<int> LoaderPlayInWindow(host::Session& session, const host::Options& options,
                                                 std::string& noWindow) {
  return host::PlayInWindow(session, options, noWindow);
}
