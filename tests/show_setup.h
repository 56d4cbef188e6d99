// The show as start-up and the logo leave it, on whatever machine is bound:
// graphics mode, both frames allocated and cleared, the logo loaded. For
// tests and benchmarks that call the effects one by one.
#pragma once

#include "display/display.h"
#include "logo/logo.h"
#include "show/driver.h"
#include "show/runtime.h"

namespace testing_support {

inline void PrepareShow() {
  StartRunTime();
  SetGraphicsMode();
  logoFrame = AllocateBlock(FrameBytes);
  composeFrame = AllocateBlock(FrameBytes);
  FillFrame(logoFrame, FrameBytes, 0);
  FillFrame(composeFrame, FrameBytes, 0);
  LoadLogo();
}

}  // namespace testing_support
