#include "effects/burst.h"

#include "display/display.h"
#include "logo/logo.h"
#include "pc/pc.h"
#include "show/runtime.h"

namespace {

// A particle dies on the first move that takes it out of this band; it is
// still drawn there if that position lies inside the frame.
constexpr int32_t BandTop = 1000;
constexpr int32_t BandEnd = 63000;

// Both scans of the grid go row by row over its 49 used columns, seven
// particles to a turn of the loop: most of the grid is dead most of the
// time, and a dead particle should cost no more than its test.
bool AnyAlive(const ParticleGrid& particleGrid) {
  for (uint16_t r = 1; r <= 100; ++r) {
    const Particle* row = &particleGrid[r][1];
#pragma GCC unroll 7
    for (uint16_t c = 0; c < 49; ++c) {
      if (row[c].alive) return true;
    }
  }
  return false;
}

// Rows per step, 2 to 5 up or down: the difference of two draws of 0 to 5,
// drawn again while it is -1, 0 or 1.
int16_t DrawStep() {
  int16_t d = 0;
  do {
    int16_t a = static_cast<int16_t>(RandomBelow(6));
    int16_t b = static_cast<int16_t>(RandomBelow(6));
    d = static_cast<int16_t>(b - a);
  } while (!(d > 1 || d < -1));
  return static_cast<int16_t>(d * FrameWidth);
}

}  // namespace

void ArmLetter(uint8_t k, ParticleGrid& particleGrid, Frame logoFrame) {
  SeedFromClock();
  const LetterCell& cell = LetterCells[k];
  for (uint16_t r = 1; r <= 100; ++r) {
    for (uint16_t c = 1; c <= 49; ++c) {
      Particle& p = particleGrid[r][c];
      p.offset = static_cast<uint16_t>((cell.y1 + r) * FrameWidth + cell.x1 + c);
      p.colour = pc::ReadByte(logoFrame.segment, p.offset);
      p.alive = p.colour != 0;
      p.step = DrawStep();
    }
  }
}

void BurstStep(uint8_t k, bool& letterDone, ParticleGrid& particleGrid, Frame logoFrame, Frame composeFrame) {
  FillFrame(composeFrame, FrameBytes, 0);
  if (k <= 3) {
    const LetterCell& next = LetterCells[k + 1];
    const LetterCell& last = LetterCells[4];
    CopyBlock(static_cast<uint16_t>(next.x1), static_cast<uint16_t>(next.y1), static_cast<uint16_t>(last.x2),
              static_cast<uint16_t>(last.y2), static_cast<uint16_t>(next.x1), static_cast<uint16_t>(next.y1),
              logoFrame, composeFrame);
  }
  // The grid as the previous step left it: a letter ends one step after its
  // last particle made its last move.
  letterDone = !AnyAlive(particleGrid);
  if (letterDone) return;
  const uint16_t target = composeFrame.segment;
  for (uint16_t r = 1; r <= 100; ++r) {
    Particle* row = &particleGrid[r][1];
#pragma GCC unroll 7
    for (uint16_t c = 0; c < 49; ++c) {
      Particle& p = row[c];
      if (!p.alive) continue;
      int32_t s = static_cast<int32_t>(p.offset) + p.step;
      if (s >= BandEnd || s < BandTop) p.alive = 0;
      p.offset = static_cast<uint16_t>(s);
      if (p.offset < FrameBytes) pc::WriteByte(target, p.offset, p.colour);
    }
  }
}
