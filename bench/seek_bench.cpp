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

// Milliseconds from the move to its image; negative when it never came.
double MoveMs(uint32_t at, uint32_t target) {
  host::Session session(Machine, {});
  Mover mover(session, at, target);
  session.AddObserver(mover);
  std::string error;
  session.Run(error);
  if (!mover.landed) return -1;
  return std::chrono::duration<double, std::milli>(*mover.landed - *mover.moved).count();
}

double WholeShowMs() {
  host::Session session(Machine, {});
  std::string error;
  auto start = Clock::now();
  session.Run(error);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  const uint32_t last = 1268;
  // Each move by turns with the whole show, so that every median is taken
  // over the same stretch of the machine's load.
  struct Row {
    uint32_t at = 0, target = 0;
    std::vector<double> times;
  };
  Row rows[] = {{0, 0, {}},
                {last, last - 1, {}},
                {last, 1, {}},
                {1, host::LastImage, {}},
                {1, 1 + host::ImagesPerSecond, {}}};
  for (int run = 0; run < Runs; ++run) {
    for (Row& row : rows) row.times.push_back(row.at == 0 ? WholeShowMs() : MoveMs(row.at, row.target));
  }
  double whole = Median(rows[0].times), back = Median(rows[1].times), home = Median(rows[2].times),
         end = Median(rows[3].times), pageDown = Median(rows[4].times);
  std::printf(
      "| moves in a paused show, medians of %d by turns | a step back from image %u: %.2f ms; Home from "
      "there: %.2f ms; End from image 1: %.2f ms (%.2f times the whole show; aim 1.1); Page Down: %.2f ms; "
      "a whole headless show: %.2f ms (aim: a step back no longer than the whole show) |\n",
      Runs, last, back, home, end, end / whole, pageDown, whole);
  bool failed = false;
  for (const Row& row : rows) failed = failed || *std::min_element(row.times.begin(), row.times.end()) < 0;
  return failed ? 1 : 0;
}
