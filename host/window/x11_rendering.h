// What the X server around the window offers. Xvfb and servers like it
// offer none of the extensions through which a GL driver reaches the
// hardware, and there GL is a software rasteriser that is not worth
// loading at all; and a bare server has no window manager to make a
// window full screen.
#pragma once

struct SDL_Window;

namespace host {

// False when the window is on an X server without DRI3, DRI2 or NVIDIA's
// GLX; true otherwise, and for windows that are not on X.
bool MayHaveGpuRendering(SDL_Window* window);

// False when the window is on an X server that no window manager runs on
// (a bare Xvfb, a kiosk), where asking for full screen does nothing and
// the window has to be made as large as the screen by hand; true otherwise.
bool HasWindowManager(SDL_Window* window);

}  // namespace host
