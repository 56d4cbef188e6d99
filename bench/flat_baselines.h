// The show's kernels done directly on flat arrays in the host's own memory:
// the same data and the same steps as the show's code, without the PC
// interface in between. The kernel benchmark holds each kernel to these.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/bounce.h"
#include "effects/burst.h"
#include "tests/show_setup.h"
#include "vpc/machine.h"

class FlatShow {
 public:
  // The logo and the glyphs as the show has them on the machine.
  FlatShow(const vpc::Machine& machine, const testing_support::ShowState& show);

  // As CopyBlockTransparent for a 17 x 17 glyph square from the logo into
  // the composed frame: colour 0 left out.
  void CopyGlyph(uint32_t x, uint32_t y, uint32_t destX, uint32_t destY);
  // As BurstStep with the letters in turn: the next one armed, as ArmLetter
  // does it, once a step finds none of the last one's particles alive.
  void BurstStep();
  // As BounceStep: the glyphs moved and copied, then the frame to the screen.
  void BounceStep();

  std::vector<uint8_t> logo, compose, screen;

 private:
  uint16_t RandomBelow(uint16_t n);
  void Arm();

  ParticleGrid grid_{};
  GlyphTable glyphs_{};
  uint8_t letter_ = 1;
  uint32_t seed_ = 0x384E0C22;
};

// The plainest fade: every value mixed with the target in 16.16 fixed point.
void FixedPointMix(const uint8_t (&start)[768], uint8_t target, uint32_t step, uint32_t steps,
                   uint8_t (&out)[768]);
