// The show's kernels on the virtual PC, each beside plain memset/memcpy of
// the bytes it must move at the least.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/ratio_reporter.h"
#include "display/display.h"
#include "effects/bounce.h"
#include "effects/burst.h"
#include "logo/logo.h"
#include "show/driver.h"
#include "show/runtime.h"
#include "tests/show_setup.h"
#include "vpc/machine.h"

namespace {

// The show as the main act finds it: frames allocated, logo loaded, glyphs placed.
struct LoadedShow {
  LoadedShow() {
    testing_support::PrepareShow();
    SeedFromClock();
    PlaceGlyphs();
  }
  vpc::Machine machine{vpc::MachineConfig{vpc::ClockTime{12, 0, 0, 0}, 544}};
  vpc::ScopedBinding binding{machine};
};

void MainActStep(benchmark::State& state) {
  LoadedShow show;
  uint8_t k = 1;
  ArmLetter(k);
  for (auto _ : state) {
    BurstStep(k, letterDone);
    BounceStep();
    if (letterDone) {
      k = static_cast<uint8_t>(k % 4 + 1);
      ArmLetter(k);
    }
  }
}
BENCHMARK(MainActStep);

// What a main-act step must do at the least: clear one frame and copy one.
void FillAndCopyFrame(benchmark::State& state) {
  std::vector<uint8_t> compose(64000), screenBytes(64000);
  for (auto _ : state) {
    std::memset(compose.data(), 0, compose.size());
    benchmark::ClobberMemory();
    std::memcpy(screenBytes.data(), compose.data(), compose.size());
    benchmark::DoNotOptimize(screenBytes.data());
  }
}
BENCHMARK(FillAndCopyFrame);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
      {"MainActStep", "FillAndCopyFrame"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%s", reporter.Table().c_str());
  benchmark::Shutdown();
  return 0;
}
