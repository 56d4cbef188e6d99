// The window player's observer on the show's thread: it paces the images
// (at the VGA's rate, or one a host refresh), posts each to the mailbox and
// gives the show the keys the user typed. Paused, it keeps the show's
// thread waiting at the image it stopped at, and moves the session when
// the window asks; rewinding, it seeks a step back at each step's time.
// The speed the window asks for goes to the pacer from the next image.
#pragma once

#include "host/cli/options.h"
#include "host/session/pacer.h"
#include "host/session/session.h"
#include "host/window/image_mailbox.h"
#include "vpc/machine.h"

namespace host {

class PacedShow : public vpc::MachineObserver {
 public:
  // hold: the image at which the machine is switched off and the window
  // keeps showing it (0: none). verbose: each image that the show stops at
  // while paused is said on standard error, as the overlay says it.
  PacedShow(Session& session, ImageMailbox& mailbox, Pacing pacing, uint32_t hold, bool verbose);

  void Start();
  // From the first image to the last, as they were posted.
  double Seconds() const;

  void OnImage(vpc::Machine& machine, uint32_t image) override;
  void OnKeyWait(vpc::Machine& machine) override;

 private:
  void Pace(std::unique_lock<std::mutex>& lock, uint32_t image);
  void Post(const vpc::Machine& machine, uint32_t image);
  // Waits while paused at the image; true when the show was moved away
  // from it (or the window closed), false when it plays on.
  bool WaitWhilePaused(std::unique_lock<std::mutex>& lock, uint32_t image);
  // Waits for the rewind's next step from the image and makes it; true
  // when the session was moved (or the window closed), false when the
  // rewind ended there.
  bool Rewind(std::unique_lock<std::mutex>& lock, uint32_t image);
  // The pacer takes a speed the window asked for, from the image shown now.
  bool SpeedChanged() const;
  void FollowSpeed(uint32_t image);
  void TakeKeys(vpc::Machine& machine);

  Session& session_;
  ImageMailbox& mailbox_;
  Pacing pacing_;
  uint32_t hold_;
  bool verbose_;
  Pacer pacer_;
  Pacer::Clock::time_point first_, last_;
};

}  // namespace host
