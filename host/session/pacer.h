// When each image is due on the host's clock, at the VGA's 70.086 images a
// second, and what happens when the host falls behind: up to a few images
// late, the schedule is kept and the images come faster until it is met
// again; any later, the lost time is given up and the schedule starts again
// from the late image, so that a stall never turns into a race; a pause or
// a move starts it again from the image played on from. The window, the
// terminal and (in its own script) the web page pace by this rule.
//
// The show's virtual time can go at another speed, halved or doubled up to
// three times (1/8 to 8x): the images come that much further apart or
// closer together, and how late an image is stays measured in the VGA's
// periods. At fast forward a player shows one image a VGA period and runs
// the others unseen. Rewinding, the show goes backwards a step (a seek) at
// a time, at the same speed, by the same rule when late.
#pragma once

#include <chrono>
#include <cstdint>

namespace host {

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int DefaultLateLimit = 2;

  explicit Pacer(Clock::duration period, int lateLimit = DefaultLateLimit)
      : period_(period), imagePeriod_(period), lateLimit_(lateLimit) {}

  // Image 0 is due at start: image n n periods later.
  void Start(Clock::time_point start) { start_ = start; }
  Clock::time_point Due(uint32_t image) const { return start_ + imagePeriod_ * image; }

  // Whether the image comes more than one VGA period after it was due: a
  // player that cannot keep up leaves such an image out.
  bool Late(uint32_t image, Clock::time_point now) const { return now > Due(image) + period_; }

  // The image is being shown at now, at or after its time. A schedule that
  // has fallen more than the limit behind starts again from this image.
  void Shown(uint32_t image, Clock::time_point now);

  // Playing on from an image, after a pause or a move: the next image is
  // due one period from now.
  void GoOnFrom(uint32_t image, Clock::time_point now) { start_ = now - imagePeriod_ * image; }
  // A move (a step or a seek) was made: the image it lands on comes at
  // once, whenever it would have been due.
  void Moved() { moved_ = true; }
  // Whether the image is the one a move landed on; the schedule then goes
  // on from it.
  bool Landed(uint32_t image, Clock::time_point now);

  // The speed from the image shown at now on (-3 to 3: 1/8 to 8x), for
  // playing and for rewinding alike.
  void SetSpeed(int speed, uint32_t image, Clock::time_point now);
  int Speed() const { return speed_; }
  // Whether a player passes the image over unseen: at fast forward, all
  // but one image in each VGA period.
  bool Passed(uint32_t image) const { return speed_ > 0 && image % (1u << speed_) != 0; }

  // Rewinding from the image shown at now: each step a seek back to
  // RewindTarget, due at RewindDue; a step is one image a period apart at
  // 1x and slower, and at fast forward as many images as the speed has
  // doubled, a VGA period apart. Never before image 1.
  void StartRewind(uint32_t image, Clock::time_point now);
  uint32_t RewindTarget(uint32_t image) const;
  Clock::time_point RewindDue(uint32_t target) const;
  // The rewind's image is being shown at now: too late, the rewind goes on
  // from it as from a fresh start.
  void RewindShown(uint32_t image, Clock::time_point now);
  // A player's rewind at the image shown at now: its first image starts
  // it, the others are its steps shown; true for the first. Once it has
  // ended, the next rewind starts afresh.
  bool RewindAt(uint32_t image, Clock::time_point now);
  void EndRewind() { rewinding_ = false; }
  bool Rewinding() const { return rewinding_; }

  // The VGA's period, and an image's at the speed.
  Clock::duration Period() const { return period_; }
  Clock::duration ImagePeriod() const { return imagePeriod_; }

 private:
  uint32_t RewindStep() const { return speed_ > 0 ? 1u << speed_ : 1u; }
  Clock::duration StepPeriod() const { return speed_ > 0 ? period_ : imagePeriod_; }

  Clock::duration period_;
  Clock::duration imagePeriod_;
  int lateLimit_;
  int speed_ = 0;
  Clock::time_point start_{};
  bool moved_ = false;
  bool rewinding_ = false;
  uint32_t rewindFrom_ = 0;
  Clock::time_point rewindStart_{};
};

// The VGA's refresh period as a host clock duration.
Pacer::Clock::duration VgaImagePeriod();

}  // namespace host
