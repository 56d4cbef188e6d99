// Rewind and fast forward against the VGA's pace, on the host's clock: a
// model of the window's show thread, the session and the pacer as it
// plays them (without the window's mailbox and its landing on a move):
// each image waited for until it is due, then taken as the window posts it
// (its 64000 bytes copied), and counted on time when it comes within one
// VGA period of its time (what the players call late leaves it out). A
// rewind's image is due when its step is; it comes after the seek back,
// which replays the run from power-on. Beside them, the baseline: the show
// played forwards at 1x the same way.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "host/session/pacer.h"
#include "host/session/seek.h"
#include "host/session/session.h"

namespace {

using Clock = host::Pacer::Clock;
const vpc::MachineConfig Machine{vpc::ClockTime{12, 34, 56, 78}, 544};

struct Measure {
  int shown = 0, onTime = 0;
  double worstMs = 0;  // the latest an image came after its time
  double seconds = 0;  // from the first image to the last
};

// Plays `count` images (or steps back) at the speed, from image 1
// forwards or from the last image backwards.
class Player : public vpc::MachineObserver {
 public:
  Player(host::Session& session, int speed, bool rewind, uint32_t count)
      : session_(session), pacer_(host::VgaImagePeriod()), speed_(speed), rewind_(rewind), count_(count) {}

  void OnImage(vpc::Machine& machine, uint32_t image) override {
    Clock::time_point now = Clock::now();
    if (!started_) {
      if (rewind_ && !atTheEnd_) {
        atTheEnd_ = true;
        session_.Seek(host::LastImage);
        return;
      }
      started_ = true;
      from_ = image;
      begin_ = now;
      pacer_.SetSpeed(speed_, image, now);
      pacer_.StartRewind(image, now);
    } else if (rewind_) {
      Take(machine, due_, now);
      pacer_.RewindShown(image, now);
    } else {
      std::this_thread::sleep_until(pacer_.Due(image));
      now = Clock::now();
      if (!pacer_.Passed(image)) Take(machine, pacer_.Due(image), now);
      pacer_.Shown(image, now);
    }
    uint32_t gone = rewind_ ? from_ - image : image - from_;
    if (gone >= count_ || (rewind_ && image == 1)) {
      measure_.seconds = std::chrono::duration<double>(now - begin_).count();
      machine.SwitchOff();
      return;
    }
    if (!rewind_) return;
    uint32_t target = pacer_.RewindTarget(image);
    due_ = pacer_.RewindDue(target);
    std::this_thread::sleep_until(due_);
    session_.Seek(target);
  }

  const Measure& Result() const { return measure_; }

 private:
  void Take(const vpc::Machine& machine, Clock::time_point due, Clock::time_point now) {
    std::memcpy(posted_.data(), machine.Screen(), posted_.size());
    ++measure_.shown;
    double late = std::chrono::duration<double, std::milli>(now - due).count();
    measure_.worstMs = std::max(measure_.worstMs, late);
    if (now <= due + pacer_.Period()) ++measure_.onTime;
  }

  host::Session& session_;
  host::Pacer pacer_;
  int speed_;
  bool rewind_;
  uint32_t count_;
  bool started_ = false, atTheEnd_ = false;
  uint32_t from_ = 0;
  Clock::time_point begin_, due_;
  std::array<uint8_t, vpc::GraphicsBytes> posted_{};
  Measure measure_;
};

Measure Play(int speed, bool rewind, uint32_t count) {
  host::Session session(Machine, {});
  Player player(session, speed, rewind, count);
  session.AddObserver(player);
  std::string error;
  session.Run(error);
  return player.Result();
}

std::string Said(const char* what, const Measure& m) {
  char line[256];
  std::snprintf(line, sizeof line,
                "%s: %d of %d images on time (%.1f %%), the latest %.2f ms after its time, in %.2f s", what,
                m.onTime, m.shown, m.shown > 0 ? 100.0 * m.onTime / m.shown : 0.0, m.worstMs, m.seconds);
  return line;
}

}  // namespace

int main() {
  Measure baseline = Play(0, false, 350);
  Measure fast = Play(3, false, 1267);
  Measure back = Play(0, true, 350);
  Measure fastBack = Play(3, true, 1267);
  std::printf(
      "| rewind and fast forward on the VGA's pace, through the session and the pacer | %s; %s; %s; %s "
      "(aim: every image on time, as at 1x) |\n",
      Said("1x forwards from image 1, 350 images (baseline)", baseline).c_str(),
      Said("8x forwards, the whole show, one image in 8 shown", fast).c_str(),
      Said("1x backwards from the last image, 350 steps of a seek each", back).c_str(),
      Said("8x backwards from the last image to image 1, 8 images a step", fastBack).c_str());
  return baseline.shown == 0 || fast.shown == 0 || back.shown == 0 || fastBack.shown == 0;
}
