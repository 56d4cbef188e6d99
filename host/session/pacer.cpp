#include "host/session/pacer.h"

#include "vpc/machine.h"

namespace host {

void Pacer::Shown(uint32_t image, Clock::time_point now) {
  if (now > Due(image) + period_ * lateLimit_) start_ = now - period_ * image;
}

bool Pacer::Landed(uint32_t image, Clock::time_point now) {
  if (!moved_) return false;
  moved_ = false;
  GoOnFrom(image, now);
  return true;
}

Pacer::Clock::duration VgaImagePeriod() {
  return std::chrono::duration_cast<Pacer::Clock::duration>(
      std::chrono::nanoseconds(vpc::Machine::NanosecondsPerImage));
}

}  // namespace host
