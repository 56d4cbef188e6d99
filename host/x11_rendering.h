// Whether an X server can give OpenGL a GPU. Xvfb and servers like it offer
// none of the extensions through which a GL driver reaches the hardware, and
// there GL is a software rasteriser that is not worth loading at all.
#pragma once

struct SDL_Window;

namespace host {

// False when the window is on an X server without DRI3, DRI2 or NVIDIA's
// GLX; true otherwise, and for windows that are not on X.
bool MayHaveGpuRendering(SDL_Window* window);

}  // namespace host
