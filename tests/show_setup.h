// The show as start-up and the logo leave it, on whatever machine is bound:
// graphics mode, both frames allocated and cleared, the logo loaded. For
// tests and benchmarks that call the effects one by one.
#pragma once

#include "display/display.h"
#include "effects/bounce.h"
#include "effects/burst.h"
#include "logo/logo.h"
#include "show/runtime.h"

namespace testing_support {

// What the show's driver keeps for the effects, kept here by the caller
// that plays the driver's part and handed to the effects the same way.
struct ShowState {
  Frame logoFrame{};
  Frame composeFrame{};
  GlyphTable glyphs{};
  ParticleGrid particleGrid{};
};

inline void PrepareShow(ShowState& show) {
  StartRunTime();
  SetGraphicsMode();
  show.logoFrame = AllocateBlock(FrameBytes);
  show.composeFrame = AllocateBlock(FrameBytes);
  FillFrame(show.logoFrame, FrameBytes, 0);
  FillFrame(show.composeFrame, FrameBytes, 0);
  LoadLogo(show.logoFrame);
}

}  // namespace testing_support
