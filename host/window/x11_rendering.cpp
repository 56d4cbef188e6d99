#include "host/window/x11_rendering.h"

#include <initializer_list>

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace host {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The X connection that the window is on, or null for a window not on X.
Display* XDisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

}  // namespace
#endif

bool MayHaveGpuRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = XDisplayOf(window);
  if (display == nullptr) return true;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
  }
  return false;
#else
  (void)window;
  return true;
#endif
}

bool HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = XDisplayOf(window);
  if (display == nullptr) return true;
  // A window manager that follows the desktop conventions names a window
  // of its own on the root window.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                  &format, &count, &after, &value) == Success &&
               type == XA_WINDOW && count == 1;
  if (value != nullptr) XFree(value);
  return found;
#else
  (void)window;
  return true;
#endif
}

}  // namespace host
