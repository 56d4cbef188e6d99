/*
 * Finds the window's X connection through SDL and asks the server for its extensions, answering
 * true when SDL can't tell.
 */
#include "host/x11_rendering.h"

#include <initializer_list>

#include <SDL.h>
#include <SDL_syswm.h>

namespace host {

bool MayHaveGpuRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to check the struct's layout, so it must be set before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    // One match is enough; the three numbers are only required outputs.
    if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
  }
  return false;
#else
  (void)window;
  return true;
#endif
}

}  // namespace host
