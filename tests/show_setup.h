// The show as the driver's start-up and the logo leave it, on whatever
// machine is bound: graphics mode, both frames allocated and cleared, the
// glyphs placed, the logo loaded. For tests and benchmarks that call the
// effects one by one.
#pragma once

#include "logo/logo.h"
#include "show/driver.h"
#include "show/runtime.h"

namespace testing_support {

using ShowState = ::ShowState;

inline void PrepareShow(ShowState& show) {
  StartRunTime();
  StartUp(show);
  LoadLogo(show.logoFrame);
}

}  // namespace testing_support
