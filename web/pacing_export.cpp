// The pacer's numbers, for the page's clock of animation frames
// (web/page/frame_clock.js), so that the page keeps the host's pace by the
// program's own figures: the VGA's image period in nanoseconds, and how
// many images late the schedule is still caught up.
#include <emscripten/emscripten.h>

#include "host/session/pacer.h"
#include "vpc/machine.h"

extern "C" EMSCRIPTEN_KEEPALIVE int loader_image_nanoseconds() {
  return static_cast<int>(vpc::Machine::NanosecondsPerImage);
}

extern "C" EMSCRIPTEN_KEEPALIVE int loader_late_limit() { return host::Pacer::DefaultLateLimit; }
