// The page's one pacer (web/pacing_export.cpp): the page's animation frames
// ask it when an image is due, and the web player rewinds and sets the
// speed by it, so that a rewind's steps and the play after it keep one
// schedule, as in the window.
#pragma once

#include <cstdint>

#include "host/session/pacer.h"

namespace web {

host::Pacer& PagePacer();
// The page's time, performance.now's milliseconds, on the pacer's clock.
host::Pacer::Clock::time_point PageTime(double milliseconds);
// The speed from the image shown at the page's time now on.
void SetPageSpeed(int speed, uint32_t image, double now);

}  // namespace web
