#include "host/window/paced_show.h"

#include <algorithm>
#include <cstdio>

namespace host {

PacedShow::PacedShow(Session& session, ImageMailbox& mailbox, Pacing pacing, uint32_t hold, bool verbose)
    : session_(session),
      mailbox_(mailbox),
      pacing_(pacing),
      hold_(hold),
      verbose_(verbose),
      pacer_(VgaImagePeriod()) {}

void PacedShow::Start() { pacer_.Start(Pacer::Clock::now()); }

double PacedShow::Seconds() const { return std::chrono::duration<double>(last_ - first_).count(); }

void PacedShow::OnImage(vpc::Machine& machine, uint32_t image) {
  ImageMailbox& m = mailbox_;
  std::unique_lock<std::mutex> lock(m.lock_);
  // The image a move went to comes at once; the show goes on from it at
  // the VGA's pace.
  if (!pacer_.Landed(image, Pacer::Clock::now()) && !m.paused_ && !m.rewinding_) {
    TakeKeys(machine);
    Pace(lock, image);
  }
  if (m.closed_) return;
  Post(machine, image);
  if (image == hold_) {
    // The run ends here; the window keeps the image until it is closed.
    m.holding_ = true;
    machine.SwitchOff();
    return;
  }
  if ((m.rewinding_ || pacer_.Rewinding()) && Rewind(lock, image)) return;
  if (m.paused_ && WaitWhilePaused(lock, image)) return;
  TakeKeys(machine);
}

void PacedShow::Pace(std::unique_lock<std::mutex>& lock, uint32_t image) {
  ImageMailbox& m = mailbox_;
  if (pacing_ == Pacing::Vga) {
    // A speed asked for during the wait counts from the image before.
    for (;;) {
      FollowSpeed(image - 1);
      if (!m.changed_.wait_until(lock, pacer_.Due(image), [&] { return m.closed_ || SpeedChanged(); })) break;
      if (m.closed_) break;
    }
    pacer_.Shown(image, Pacer::Clock::now());
  } else {
    // Each image waits until the one before it has been on the screen; at
    // fast forward, only the images that are shown do.
    FollowSpeed(image - 1);
    if (pacer_.Passed(image)) return;
    m.changed_.wait(lock, [&] { return m.presented_ == m.sequence_ || m.closed_; });
  }
}

bool PacedShow::SpeedChanged() const { return mailbox_.speed_ != pacer_.Speed(); }

void PacedShow::FollowSpeed(uint32_t image) {
  if (SpeedChanged()) pacer_.SetSpeed(mailbox_.speed_, image, Pacer::Clock::now());
}

bool PacedShow::Rewind(std::unique_lock<std::mutex>& lock, uint32_t image) {
  ImageMailbox& m = mailbox_;
  if (pacer_.RewindAt(image, Pacer::Clock::now()) && verbose_) {
    std::fprintf(stderr, "loader: rewinding from image %u\n", image);
  }
  for (;;) {
    FollowSpeed(image);
    uint32_t target = pacer_.RewindTarget(image);
    auto stop = [&] { return !m.rewinding_ || m.closed_ || SpeedChanged(); };
    // At image 1 the rewind stays until it is let go.
    if (target == image) {
      m.changed_.wait(lock, stop);
    } else {
      m.changed_.wait_until(lock, pacer_.RewindDue(target), stop);
    }
    if (m.closed_) return true;
    if (!m.rewinding_) {
      pacer_.EndRewind();
      return false;  // paused here
    }
    if (SpeedChanged() || target == image || Pacer::Clock::now() < pacer_.RewindDue(target)) continue;
    session_.Seek(target);
    pacer_.Moved();
    return true;
  }
}

void PacedShow::Post(const vpc::Machine& machine, uint32_t image) {
  ImageMailbox& m = mailbox_;
  last_ = Pacer::Clock::now();
  if (first_ == Pacer::Clock::time_point{}) first_ = last_;
  std::copy(machine.Screen(), machine.Screen() + vpc::GraphicsBytes, m.screen_.begin());
  m.dac_ = machine.DacEntries();
  m.image_ = image;
  ++m.sequence_;
}

bool PacedShow::WaitWhilePaused(std::unique_lock<std::mutex>& lock, uint32_t image) {
  ImageMailbox& m = mailbox_;
  // The image is posted: the window shows it, the overlay over it.
  if (verbose_) std::fprintf(stderr, "loader: paused at image %u\n", image);
  for (;;) {
    m.changed_.wait(lock, [&] { return !m.moves_.empty() || !m.paused_ || m.closed_; });
    if (m.closed_) return true;
    // Rewound from here, until it is let go and the show is paused again.
    if (m.rewinding_) {
      if (Rewind(lock, image)) return true;
      if (verbose_) std::fprintf(stderr, "loader: paused at image %u\n", image);
      continue;
    }
    // Moves asked for before the pause ended are made first.
    if (!m.moves_.empty()) {
      uint32_t target = SeekTarget(m.moves_.front(), image);
      m.moves_.pop_front();
      if (target == image) continue;
      session_.Seek(target);
      pacer_.Moved();
      return true;
    }
    // On from here at the VGA's pace (or the speed asked for): the next
    // image one period from now.
    FollowSpeed(image);
    pacer_.GoOnFrom(image, Pacer::Clock::now());
    return false;
  }
}

void PacedShow::OnKeyWait(vpc::Machine& machine) {
  ImageMailbox& m = mailbox_;
  std::unique_lock<std::mutex> lock(m.lock_);
  m.changed_.wait(lock, [&] { return !m.keys_.empty() || m.breakRequested_ || m.closed_; });
  TakeKeys(machine);
}

void PacedShow::TakeKeys(vpc::Machine& machine) {
  for (uint16_t word : mailbox_.keys_) session_.GiveKey(word);  // a full buffer drops the rest
  mailbox_.keys_.clear();
  if (mailbox_.breakRequested_) machine.RequestBreak();
  mailbox_.breakRequested_ = false;
}

}  // namespace host
