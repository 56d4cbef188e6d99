// The window's fit of the picture, for the page's canvas, so that the page
// scales as the window does: for a box of the given size in device pixels,
// part 0 and 1 are the size the picture is shown at, 2 and 3 the whole
// multiples of its canvas across and down. The scaling is its place in
// the order the program names them (sharp, integer, nearest). A plain
// number, so that the page can ask while the program waits for the
// browser (a string would come back later, through Asyncify).
#include <emscripten/emscripten.h>

#include "host/picture/viewport.h"

extern "C" EMSCRIPTEN_KEEPALIVE int loader_fit_viewport(int width, int height, int sourceWidth,
                                                        int sourceHeight, int squarePixels, int scaling,
                                                        int part) {
  host::Viewport v = host::FitViewport(width, height, sourceWidth, sourceHeight, squarePixels != 0,
                                       static_cast<host::Scaling>(scaling));
  const int parts[] = {v.width, v.height, v.prescaleX, v.prescaleY};
  return part >= 0 && part < 4 ? parts[part] : 0;
}
