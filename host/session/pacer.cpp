/*
 * Works out due times from a fixed start and a period, not from the image before, so small delays
 * do not add up; giving up lost time means moving the start. Playing counts from start_, rewinding
 * from rewindFrom_ and rewindStart_, and a change of speed restarts both.
 */
#include "host/session/pacer.h"

#include "vpc/machine.h"

namespace host {

void Pacer::Shown(uint32_t image, Clock::time_point now) {
  if (now > Due(image) + period_ * lateLimit_) GoOnFrom(image, now);
}

bool Pacer::Landed(uint32_t image, Clock::time_point now) {
  if (!moved_) return false;
  moved_ = false;
  GoOnFrom(image, now);
  return true;
}

void Pacer::SetSpeed(int speed, uint32_t image, Clock::time_point now) {
  speed_ = speed;
  // Speed 2 gives a quarter of the period, -2 four times it.
  imagePeriod_ = speed >= 0 ? period_ / (1 << speed) : period_ * (1 << -speed);
  GoOnFrom(image, now);
  StartRewind(image, now);
}

void Pacer::StartRewind(uint32_t image, Clock::time_point now) {
  rewindFrom_ = image;
  rewindStart_ = now;
}

uint32_t Pacer::RewindTarget(uint32_t image) const { return image > RewindStep() ? image - RewindStep() : 1; }

Pacer::Clock::time_point Pacer::RewindDue(uint32_t target) const {
  // At speed 2 a step is 4 images: from image 10 to target 1, back is 9, and (9 + 3) / 4 makes 3
  // steps.
  uint32_t back = rewindFrom_ > target ? rewindFrom_ - target : 0;
  // A last step cut short at image 1 takes a whole step's time.
  return rewindStart_ + StepPeriod() * ((back + RewindStep() - 1) / RewindStep());
}

void Pacer::RewindShown(uint32_t image, Clock::time_point now) {
  if (now > RewindDue(image) + period_ * lateLimit_) StartRewind(image, now);
}

bool Pacer::RewindAt(uint32_t image, Clock::time_point now) {
  if (rewinding_) {
    RewindShown(image, now);
    return false;
  }
  rewinding_ = true;
  StartRewind(image, now);
  return true;
}

Pacer::Clock::duration VgaImagePeriod() {
  return std::chrono::duration_cast<Pacer::Clock::duration>(
      std::chrono::nanoseconds(vpc::Machine::NanosecondsPerImage));
}

}  // namespace host
