// A whole headless show on the virtual PC (no trace, no recording): wall
// time per image, beside a loop that only fills and copies 64000 bytes per
// image for the same number of images.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vpc/machine.h"

int main() {
  using Clock = std::chrono::steady_clock;
  constexpr int Runs = 20;
  uint32_t images = 0;
  auto start = Clock::now();
  for (int run = 0; run < Runs; ++run) {
    vpc::Machine machine(vpc::MachineConfig{vpc::ClockTime{12, 34, 56, 78}, 544});
    vpc::RunProgram(machine);
    images = machine.Images();
  }
  double show = std::chrono::duration<double>(Clock::now() - start).count() / (Runs * images);
  std::vector<uint8_t> compose(64000), screen(64000);
  start = Clock::now();
  for (int run = 0; run < Runs; ++run) {
    for (uint32_t i = 0; i < images; ++i) {
      std::memset(compose.data(), static_cast<int>(i & 0xFF), compose.size());
      std::memcpy(screen.data(), compose.data(), screen.size());
    }
  }
  volatile uint8_t sink = screen[63999];
  (void)sink;
  double baseline = std::chrono::duration<double>(Clock::now() - start).count() / (Runs * images);
  std::printf(
      "| whole headless show, per image | %.2f us an image over %u images; a loop that only fills and copies "
      "64000 bytes: %.2f us an image; ratio %.2f (aim: 2 or less) |\n",
      show * 1e6, images, baseline * 1e6, show / baseline);
  return 0;
}
