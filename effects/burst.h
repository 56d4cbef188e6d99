// The letter burst: every pixel of a letter's cell becomes a particle that
// flies straight up or down at its own speed until it leaves the band of
// rows that the show keeps them in.
#pragma once

#include <stdint.h>

#include "display/frame.h"

struct Particle {
  uint16_t offset;  // position in the frame, y * 320 + x
  int16_t step;     // a whole number of rows: +-640, +-960, +-1280 or +-1600
  uint8_t colour;
  uint8_t alive;
};

// [row 1 to 100][column 1 to 49]; row 0 and column 0 are unused. Row r,
// column c stands for the pixel at (x1 + c, y1 + r) of the letter's cell.
using ParticleGrid = Particle[101][50];

// Fills the grid from letter k's cell (1 to 4) of logoFrame with fresh
// random speeds.
void ArmLetter(uint8_t k, ParticleGrid& particleGrid, Frame logoFrame);

// Composes one image of letter k's burst into composeFrame: the letters not
// yet burst, copied whole from logoFrame, then the particles. Always sets
// letterDone: true when the step found no particle alive, and that image
// then holds none.
void BurstStep(uint8_t k, bool& letterDone, ParticleGrid& particleGrid, Frame logoFrame, Frame composeFrame);
