// The show's kernels on the virtual PC, each beside a fair baseline: plain
// memset/memcpy of the bytes it must move, or the same work done directly on
// flat arrays in the host's own memory, without the PC interface
// (flat_baselines.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/flat_baselines.h"
#include "bench/ratio_reporter.h"
#include "display/display.h"
#include "effects/bounce.h"
#include "effects/burst.h"
#include "effects/fade.h"
#include "logo/logo.h"
#include "show/runtime.h"
#include "tests/show_setup.h"
#include "vpc/machine.h"

namespace {

// The show as the main act finds it: frames allocated, logo loaded, glyphs placed.
struct LoadedShow : testing_support::ShowState {
  LoadedShow() {
    testing_support::PrepareShow(*this);
    SeedFromClock();
    PlaceGlyphs(glyphs);
  }
  vpc::Machine machine{vpc::MachineConfig{vpc::ClockTime{12, 0, 0, 0}, 544}};
  vpc::ProcessWideBinding binding{machine};
};

// The letters burst in turn for as long as the benchmark runs: letter k
// steps once, and the next one is armed when it is done.
struct LettersInTurn {
  explicit LettersInTurn(testing_support::ShowState& s) : show(s) {
    ArmLetter(k, show.particleGrid, show.logoFrame);
  }
  void Step() {
    BurstStep(k, letterDone, show.particleGrid, show.logoFrame, show.composeFrame);
    if (!letterDone) return;
    k = static_cast<uint8_t>(k % 4 + 1);
    ArmLetter(k, show.particleGrid, show.logoFrame);
  }
  testing_support::ShowState& show;
  uint8_t k = 1;
  bool letterDone = false;
};

void MainActStep(benchmark::State& state) {
  LoadedShow show;
  LettersInTurn letters(show);
  for (auto _ : state) {
    letters.Step();
    BounceStep(show.glyphs, show.logoFrame, show.composeFrame);
  }
}
BENCHMARK(MainActStep);

void FillFrameKernel(benchmark::State& state) {
  LoadedShow show;
  for (auto _ : state) FillFrame(show.composeFrame, FrameBytes, 0);
}
BENCHMARK(FillFrameKernel);

void CopyFrameKernel(benchmark::State& state) {
  LoadedShow show;
  for (auto _ : state) CopyFrame(show.logoFrame, show.composeFrame, FrameBytes);
}
BENCHMARK(CopyFrameKernel);

// The burst's copy of the letters still whole: 101 rows of 147 bytes.
void CopyBlockKernel(benchmark::State& state) {
  LoadedShow show;
  for (auto _ : state) CopyBlock(112, 40, 259, 140, 112, 40, show.logoFrame, show.composeFrame);
}
BENCHMARK(CopyBlockKernel);

void CopyBlockTransparentKernel(benchmark::State& state) {
  LoadedShow show;
  for (auto _ : state) CopyBlockTransparent(57, 143, 73, 159, 100, 50, show.logoFrame, show.composeFrame);
}
BENCHMARK(CopyBlockTransparentKernel);

void BurstStepKernel(benchmark::State& state) {
  LoadedShow show;
  LettersInTurn letters(show);
  for (auto _ : state) letters.Step();
}
BENCHMARK(BurstStepKernel);

void BounceStepKernel(benchmark::State& state) {
  LoadedShow show;
  for (auto _ : state) BounceStep(show.glyphs, show.logoFrame, show.composeFrame);
}
BENCHMARK(BounceStepKernel);

// One fade step's arithmetic, as the finale does it: two weights and the
// 256 entries' channels mixed with the goal.
void FadeStepKernel(benchmark::State& state) {
  DacColor out[256];
  uint16_t j = 1;
  for (auto _ : state) {
    FadeWeight newWeight = FadeQuotient(j, 126);
    FadeWeight oldWeight = FadeQuotient(static_cast<uint16_t>(126 - j), 126);
    MixPalette(LogoPalette, DacColor{0, 0, 0}, oldWeight, newWeight, out);
    benchmark::DoNotOptimize(out);
    j = static_cast<uint16_t>(j % 126 + 1);
  }
}
BENCHMARK(FadeStepKernel);

template <size_t Rows, size_t Bytes>
void MemcpyRows(benchmark::State& state) {
  std::vector<uint8_t> from(64000, 7), to(64000);
  for (auto _ : state) {
    for (size_t r = 0; r < Rows; ++r) std::memcpy(&to[r * 320], &from[r * 320], Bytes);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(MemcpyRows<1, 64000>)->Name("memcpy 64000");
BENCHMARK(MemcpyRows<101, 147>)->Name("memcpy 101 x 147");

void Memset64000(benchmark::State& state) {
  std::vector<uint8_t> to(64000);
  for (auto _ : state) {
    std::memset(to.data(), 0, to.size());
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(Memset64000)->Name("memset 64000");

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

// The baselines on flat arrays (flat_baselines.h), a step at a time for as
// long as the benchmark runs.
template <void (*Step)(FlatShow&)>
void OnFlatArrays(benchmark::State& state) {
  LoadedShow show;
  FlatShow flat(show.machine, show);
  for (auto _ : state) {
    Step(flat);
    benchmark::DoNotOptimize(flat.compose.data());
    benchmark::DoNotOptimize(flat.screen.data());
  }
}
// The same glyph square as CopyBlockTransparentKernel's.
void MaskedGlyph(FlatShow& flat) { flat.CopyGlyph(57, 143, 100, 50); }
void FlatBurst(FlatShow& flat) { flat.BurstStep(); }
void FlatBounce(FlatShow& flat) { flat.BounceStep(); }
void FlatMainAct(FlatShow& flat) {
  flat.BurstStep();
  flat.BounceStep();
}
BENCHMARK(OnFlatArrays<MaskedGlyph>)->Name("masked copy 17 x 17");
BENCHMARK(OnFlatArrays<FlatBurst>)->Name("burst step on flat arrays");
BENCHMARK(OnFlatArrays<FlatBounce>)->Name("bounce step on flat arrays");
BENCHMARK(OnFlatArrays<FlatMainAct>)->Name("main-act step on flat arrays");

void FixedPointFade(benchmark::State& state) {
  uint8_t start[768], out[768];
  for (int i = 0; i < 256; ++i) {
    start[i * 3] = LogoPalette[i].red;
    start[i * 3 + 1] = LogoPalette[i].green;
    start[i * 3 + 2] = LogoPalette[i].blue;
  }
  uint32_t j = 1;
  for (auto _ : state) {
    FixedPointMix(start, 0, j, 126, out);
    benchmark::DoNotOptimize(out);
    j = j % 126 + 1;
  }
}
BENCHMARK(FixedPointFade)->Name("fixed-point mix 768");

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(
      std::vector<std::pair<std::string, std::string>>{{"FillFrameKernel", "memset 64000"},
                                                       {"CopyFrameKernel", "memcpy 64000"},
                                                       {"CopyBlockKernel", "memcpy 101 x 147"},
                                                       {"CopyBlockTransparentKernel", "masked copy 17 x 17"},
                                                       {"BurstStepKernel", "burst step on flat arrays"},
                                                       {"BounceStepKernel", "bounce step on flat arrays"},
                                                       {"FadeStepKernel", "fixed-point mix 768"},
                                                       {"MainActStep", "main-act step on flat arrays"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%s", reporter.Table().c_str());
  benchmark::Shutdown();
  return 0;
}
