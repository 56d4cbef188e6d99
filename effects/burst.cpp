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

// Both scans go over the grid row by row, the 49 used columns of a row as
// seven turns of seven particles each written out: a particle is then one
// fixed offset from the turn's start, and a dead one costs no more than its
// test, which is what most of the grid is most of the time.
constexpr uint16_t Turn = 7;
static_assert(Turn * Turn == 49, "seven turns of seven make a row");

bool AnyAlive(const ParticleGrid& particleGrid) {
  for (uint16_t r = 1; r <= 100; ++r) {
    for (const Particle* q = particleGrid[r] + 1; q != particleGrid[r] + 50; q += Turn) {
      if (q[0].alive | q[1].alive | q[2].alive | q[3].alive | q[4].alive | q[5].alive | q[6].alive)
        return true;
    }
  }
  return false;
}

// One particle's move and its pixel.
inline void Move(Particle& p, const pc::BoundSegment& target) {
  if (!p.alive) return;
  // In 16 bits, as the offset is kept: a step is at most five rows, so a
  // move off either end of the segment wraps to where the band's test
  // rejects it, as it rejected the move unwrapped.
  uint16_t s = static_cast<uint16_t>(p.offset + p.step);
  p.offset = s;
  // Inside the band is inside the frame: the common case, straight on.
  if (static_cast<uint16_t>(s - BandTop) < BandEnd - BandTop) {
    target.Write(s, p.colour);
    return;
  }
  p.alive = 0;
  if (s < FrameBytes) target.Write(s, p.colour);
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
  const pc::BoundSegment logo(logoFrame.segment);
  for (uint16_t r = 1; r <= 100; ++r) {
    for (uint16_t c = 1; c <= 49; ++c) {
      Particle& p = particleGrid[r][c];
      p.offset = static_cast<uint16_t>((cell.y1 + r) * FrameWidth + cell.x1 + c);
      p.colour = logo.Read(p.offset);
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
  const pc::BoundSegment target(composeFrame.segment);
  for (uint16_t r = 1; r <= 100; ++r) {
    for (Particle* q = particleGrid[r] + 1; q != particleGrid[r] + 50; q += Turn) {
      Move(q[0], target);
      Move(q[1], target);
      Move(q[2], target);
      Move(q[3], target);
      Move(q[4], target);
      Move(q[5], target);
      Move(q[6], target);
    }
  }
}
