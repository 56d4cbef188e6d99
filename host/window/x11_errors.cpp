#include "host/window/x11_errors.h"

#include <SDL_config.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace host {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

XErrorHandler previous = nullptr;

int Handle(Display* display, XErrorEvent* error) {
  // The receiver went away: nothing was lost that anyone could still read.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace

void IgnoreEventsSentToClosedWindows() {
  XErrorHandler before = XSetErrorHandler(Handle);
  if (before != Handle) previous = before;
}

#else

void IgnoreEventsSentToClosedWindows() {}

#endif

}  // namespace host
