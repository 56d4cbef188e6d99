// The page's pacer: the host's own (host/session/pacer.h) on the page's
// clock, the milliseconds of performance.now that the animation frames
// bring, so that the page keeps the pace by the program's rule rather than
// a copy of it. web/page/frame_clock.js asks it at each frame whether an
// image is due, and starts it again from an image after a pause or a
// seek; the image period is given to the page for its timeline's times.
#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdint>

#include "vpc/machine.h"
#include "web/page_pacer.h"

namespace {

host::Pacer pacer(host::VgaImagePeriod());
bool started = false;

host::Pacer::Clock::time_point At(double milliseconds) { return web::PageTime(milliseconds); }

}  // namespace

namespace web {

host::Pacer& PagePacer() { return pacer; }

host::Pacer::Clock::time_point PageTime(double milliseconds) {
  using Clock = host::Pacer::Clock;
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(milliseconds)));
}

void SetPageSpeed(int speed, uint32_t image, double now) {
  pacer.SetSpeed(speed, image, At(now));
  started = true;
}

}  // namespace web

// Whether image n is due at the page's time now; a page that has fallen
// too far behind goes on from this image.
extern "C" EMSCRIPTEN_KEEPALIVE int loader_image_due(uint32_t image, double now) {
  if (!started) {
    pacer.GoOnFrom(image, At(now));
    started = true;
  }
  if (At(now) < pacer.Due(image)) return 0;
  pacer.Shown(image, At(now));
  return 1;
}

// The show goes on from the image, due now: after a pause or a seek.
extern "C" EMSCRIPTEN_KEEPALIVE void loader_restart_clock(uint32_t image, double now) {
  pacer.GoOnFrom(image, At(now));
  started = true;
}

extern "C" EMSCRIPTEN_KEEPALIVE int loader_image_nanoseconds() {
  return static_cast<int>(vpc::Machine::NanosecondsPerImage);
}
