// Moves in a paused show, as the window makes them through the session:
// from the move to the image it lands on, beside a whole headless show on
// the same session. A step back replays the run from power-on; the aim is
// that it costs no more than the whole show, which is what makes it
// instant.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "host/session/seek.h"
#include "host/session/session.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Runs = 21;
const vpc::MachineConfig Machine{vpc::ClockTime{12, 34, 56, 78}, 544};

// Moves at image `at` to `target` and notes when the image sought comes.
struct Mover : vpc::MachineObserver {
  Mover(host::Session& s, uint32_t from, uint32_t to) : session(s), at(from), target(to) {}
  void OnImage(vpc::Machine& machine, uint32_t image) override {
    if (moved && !landed) {
      landed = Clock::now();
      machine.SwitchOff();  // as a paused window would wait here
    } else if (!moved && image == at) {
      moved = Clock::now();
      session.Seek(target);
    }
  }
  host::Session& session;
  uint32_t at, target;
  std::optional<Clock::time_point> moved, landed;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Milliseconds from the move to its image, the median of Runs.
double MoveMs(uint32_t at, uint32_t target) {
  std::vector<double> times;
  for (int run = 0; run < Runs; ++run) {
    host::Session session(Machine, {});
    Mover mover(session, at, target);
    session.AddObserver(mover);
    std::string error;
    session.Run(error);
    if (!mover.landed) return -1;
    times.push_back(std::chrono::duration<double, std::milli>(*mover.landed - *mover.moved).count());
  }
  return Median(times);
}

double WholeShowMs() {
  std::vector<double> times;
  for (int run = 0; run < Runs; ++run) {
    host::Session session(Machine, {});
    std::string error;
    auto start = Clock::now();
    session.Run(error);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return Median(times);
}

}  // namespace

int main() {
  const uint32_t last = 1268;
  double whole = WholeShowMs();
  double back = MoveMs(last, last - 1);
  double home = MoveMs(last, 1);
  double end = MoveMs(1, host::LastImage);
  double pageDown = MoveMs(1, 1 + host::ImagesPerSecond);
  std::printf(
      "| moves in a paused show, medians of %d | a step back from image %u: %.2f ms; Home from there: %.2f "
      "ms; "
      "End from image 1: %.2f ms; Page Down: %.2f ms; a whole headless show: %.2f ms (aim: a step back no "
      "longer than the whole show) |\n",
      Runs, last, back, home, end, pageDown, whole);
  return back < 0 || home < 0 || end < 0 || pageDown < 0;
}
