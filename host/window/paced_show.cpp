#include "host/window/paced_show.h"

#include <algorithm>

namespace host {

PacedShow::PacedShow(ImageMailbox& mailbox, Pacing pacing, uint32_t hold)
    : mailbox_(mailbox), pacing_(pacing), hold_(hold), pacer_(VgaImagePeriod()) {}

void PacedShow::Start() { pacer_.Start(Pacer::Clock::now()); }

double PacedShow::Seconds() const { return std::chrono::duration<double>(last_ - first_).count(); }

void PacedShow::OnImage(vpc::Machine& machine, uint32_t image) {
  ImageMailbox& m = mailbox_;
  std::unique_lock<std::mutex> lock(m.lock_);
  TakeKeys(machine);
  if (pacing_ == Pacing::Vga) {
    m.changed_.wait_until(lock, pacer_.Due(image), [&] { return m.closed_; });
    pacer_.Shown(image, Pacer::Clock::now());
  } else {
    // Each image waits until the one before it has been on the screen.
    m.changed_.wait(lock, [&] { return m.presented_ == m.sequence_ || m.closed_; });
  }
  if (m.closed_) return;
  last_ = Pacer::Clock::now();
  if (image == 1) first_ = last_;
  std::copy(machine.Screen(), machine.Screen() + vpc::GraphicsBytes, m.screen_.begin());
  m.dac_ = machine.DacEntries();
  m.image_ = image;
  ++m.sequence_;
  if (image == hold_) {
    // The run ends here; the window keeps the image until it is closed.
    m.holding_ = true;
    machine.SwitchOff();
    return;
  }
  TakeKeys(machine);
}

void PacedShow::OnKeyWait(vpc::Machine& machine) {
  ImageMailbox& m = mailbox_;
  std::unique_lock<std::mutex> lock(m.lock_);
  m.changed_.wait(lock, [&] { return !m.keys_.empty() || m.breakRequested_ || m.closed_; });
  TakeKeys(machine);
}

void PacedShow::TakeKeys(vpc::Machine& machine) {
  for (uint16_t word : mailbox_.keys_) machine.Keyboard().Push(word);  // a full buffer drops the rest
  mailbox_.keys_.clear();
  if (mailbox_.breakRequested_) machine.RequestBreak();
  mailbox_.breakRequested_ = false;
}

}  // namespace host
