// A virtual PC with the show set up as start-up and the logo leave it:
// graphics mode, both frames allocated and cleared, the logo loaded.
#pragma once

#include "display/display.h"
#include "logo/logo.h"
#include "show/runtime.h"
#include "tests/show_setup.h"
#include "tests/virtual_pc_fixture.h"

namespace testing_support {

class OnLoadedShow : public OnVirtualPc {
 protected:
  void SetUp() override { PrepareShow(show); }
  uint8_t Logo(uint32_t offset) const { return Read(show.logoFrame, offset); }
  uint8_t Composed(uint32_t offset) const { return Read(show.composeFrame, offset); }
  uint8_t Read(Frame f, uint32_t offset) const {
    return machine.RealMemory().Read(f.segment, static_cast<uint16_t>(offset));
  }
  void Write(Frame f, uint32_t offset, uint8_t v) {
    machine.RealMemory().Write(f.segment, static_cast<uint16_t>(offset), v);
  }

  ShowState show;
};

// The run-time's generator, worked out independently, to follow the draws
// that the show makes.
class ReferenceGenerator {
 public:
  explicit ReferenceGenerator(uint32_t seed) : seed_(seed) {}
  int Below(int n) {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<int>((static_cast<uint64_t>(seed_) * static_cast<uint64_t>(n)) >> 32);
  }

 private:
  uint32_t seed_;
};

}  // namespace testing_support
