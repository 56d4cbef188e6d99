// The window player's observer on the show's thread: it paces the images
// (at the VGA's rate, or one a host refresh), posts each to the mailbox and
// puts the keys the user typed into the BIOS buffer.
#pragma once

#include "host/cli/options.h"
#include "host/session/pacer.h"
#include "host/window/image_mailbox.h"
#include "vpc/machine.h"

namespace host {

class PacedShow : public vpc::MachineObserver {
 public:
  // hold: the image at which the machine is switched off and the window
  // keeps showing it (0: none).
  PacedShow(ImageMailbox& mailbox, Pacing pacing, uint32_t hold);

  void Start();
  // From the first image to the last, as they were posted.
  double Seconds() const;

  void OnImage(vpc::Machine& machine, uint32_t image) override;
  void OnKeyWait(vpc::Machine& machine) override;

 private:
  void TakeKeys(vpc::Machine& machine);

  ImageMailbox& mailbox_;
  Pacing pacing_;
  uint32_t hold_;
  Pacer pacer_;
  Pacer::Clock::time_point first_, last_;
};

}  // namespace host
