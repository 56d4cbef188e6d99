// When each image is due on the host's clock, at the VGA's 70.086 images a
// second, and what happens when the host falls behind: up to a few images
// late, the schedule is kept and the images come faster until it is met
// again; any later, the lost time is given up and the schedule starts again
// from the late image, so that a stall never turns into a race; a pause or
// a move starts it again from the image played on from. The window, the
// terminal and (in its own script) the web page pace by this rule.
#pragma once

#include <chrono>
#include <cstdint>

namespace host {

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int DefaultLateLimit = 2;

  explicit Pacer(Clock::duration period, int lateLimit = DefaultLateLimit)
      : period_(period), lateLimit_(lateLimit) {}

  // Image 0 is due at start: image n n periods later.
  void Start(Clock::time_point start) { start_ = start; }
  Clock::time_point Due(uint32_t image) const { return start_ + period_ * image; }

  // Whether the image comes more than one period after it was due: a
  // player that cannot keep up leaves such an image out.
  bool Late(uint32_t image, Clock::time_point now) const { return now > Due(image) + period_; }

  // The image is being shown at now, at or after its time. A schedule that
  // has fallen more than the limit behind starts again from this image.
  void Shown(uint32_t image, Clock::time_point now);

  // Playing on from an image, after a pause or a move: the next image is
  // due one period from now.
  void GoOnFrom(uint32_t image, Clock::time_point now) { start_ = now - period_ * image; }
  // A move (a step or a seek) was made: the image it lands on comes at
  // once, whenever it would have been due.
  void Moved() { moved_ = true; }
  // Whether the image is the one a move landed on; the schedule then goes
  // on from it.
  bool Landed(uint32_t image, Clock::time_point now);

  Clock::duration Period() const { return period_; }

 private:
  Clock::duration period_;
  int lateLimit_;
  Clock::time_point start_{};
  bool moved_ = false;
};

// The VGA's refresh period as a host clock duration.
Pacer::Clock::duration VgaImagePeriod();

}  // namespace host
