// The letter burst: arming a letter, moving and drawing its particles, and
// when a letter ends.
#include <gtest/gtest.h>

#include "effects/burst.h"
#include "tests/show_fixture.h"

namespace {

using testing_support::ReferenceGenerator;

// These tests arm a letter and step its particles until the letter ends, checking the grid and the
// composed frame. ArmLetter seeds the generator from the clock and fills rows 1 to 100 and columns
// 1 to 49 of the grid from the letter's cell in the logo frame. Each BurstStep then builds the
// compose frame afresh from the letters still whole and the moving particles, and reports through
// its flag whether the letter is over. Tests of single particles arm first, then kill the whole
// grid and set up the few they need, since arming would overwrite them.
class Burst : public testing_support::OnLoadedShow {
 protected:
  void KillAll() {
    // Only the alive mark is cleared. Offsets, steps and colours stay as armed, so a test can
    // revive a particle by setting its mark again.
    for (auto& row : show.particleGrid) {
      for (Particle& p : row) p.alive = 0;
    }
  }
  // Steps until letterDone; the number of BurstStep calls it took.
  int StepsToEnd(uint8_t k) {
    bool done = false;
    int steps = 0;
    // The cap ends the loop if a letter never finishes; the count of 1000 then fails the caller's
    // comparison.
    while (!done && steps < 1000) {
      BurstStep(k, done, show.particleGrid, show.logoFrame, show.composeFrame);
      ++steps;
    }
    return steps;
  }
  // composeFrame holds exactly the letters after k, whole, and nothing else.
  void ExpectOnlyWholeLettersAfter(uint8_t k) {
    for (uint32_t y = 0; y < 200; ++y) {
      for (uint32_t x = 0; x < 320; ++x) {
        // The whole letters fill one block, from the next letter's left edge up to but not
        // including column 259, rows 40 to 140 inclusive. The test of k comes first because letter
        // 4 has no next cell to look up; after it the frame must be empty.
        bool whole =
            k <= 3 && y >= 40 && y <= 140 && x >= static_cast<uint32_t>(LetterCells[k + 1].x1) && x < 259;
        uint32_t at = y * 320 + x;
        ASSERT_EQ(Composed(at), whole ? Logo(at) : 0) << "x " << x << ", y " << y;
      }
    }
  }
};

TEST_F(Burst, ArmingTakesEveryPixelOfTheCellAndDrawsSpeedsInOrder) {
  for (uint8_t k = 1; k <= 4; ++k) {
    SCOPED_TRACE(static_cast<int>(k));
    uint32_t seenSeed = 0;
    struct Seed : vpc::MachineObserver {
      // ArmLetter takes its own seed, so the probe rebuilds it from the clock reading: seconds and
      // hundredths in the high word, hours and minutes in the low one. 12:34:56.78 gives
      // 0x384E0C22.
      void OnTimeOfDay(const vpc::ClockTime& t) override {
        *seed = (uint32_t(t.seconds * 256 + t.hundredths) << 16) | uint32_t(t.hours * 256 + t.minutes);
      }
      uint32_t* seed;
    } probe;
    probe.seed = &seenSeed;
    machine.AddObserver(&probe);
    ArmLetter(k, show.particleGrid, show.logoFrame);
    machine.RemoveObserver(&probe);
    ReferenceGenerator reference(seenSeed);
    for (int r = 1; r <= 100; ++r) {
      for (int c = 1; c <= 49; ++c) {
        const Particle& p = show.particleGrid[r][c];
        uint32_t offset = (LetterCells[k].y1 + r) * 320 + LetterCells[k].x1 + c;
        ASSERT_EQ(p.offset, offset);
        ASSERT_EQ(p.colour, Logo(offset));
        ASSERT_EQ(p.alive != 0, Logo(offset) != 0);
        int d = 0;
        // Speeds are drawn for every pixel, including those of colour 0 that never live, so the
        // reference must draw for them too. Each try takes two numbers and is repeated while they
        // differ by less than 2: draws of 1 and 5 give 4 rows down, a step of 1280, while 3 and 4
        // are thrown away.
        do {
          int a = reference.Below(6);
          int b = reference.Below(6);
          d = b - a;
        } while (d >= -1 && d <= 1);
        ASSERT_EQ(p.step, d * 320) << "row " << r << ", column " << c;
      }
    }
  }
}

TEST_F(Burst, SpeedsAreTwoToFiveRowsUpOrDownWithTheirOwnOdds) {
  int counts[11] = {};
  for (int round = 0; round < 8; ++round) {
    // A few images later the clock, and so the seed, has moved on.
    for (int i = 0; i < 3; ++i) WaitRetrace();
    ArmLetter(static_cast<uint8_t>(round % 4 + 1), show.particleGrid, show.logoFrame);
    for (int r = 1; r <= 100; ++r) {
      for (int c = 1; c <= 49; ++c) {
        int rows = show.particleGrid[r][c].step / 320;
        ASSERT_EQ(show.particleGrid[r][c].step % 320, 0);
        // This has to hold before the count below, because rows + 5 is an index into eleven
        // counters.
        ASSERT_TRUE(rows >= -5 && rows <= 5 && (rows > 1 || rows < -1)) << rows;
        ++counts[rows + 5];
      }
    }
  }
  // +-m has the odds (6 - m) / 20 each: 4, 3, 2, 1 in 20.
  double total = 8 * 4900;
  // Of the 36 pairs of draws, 6 - m differ by +m, and as many by -m. With differences below 2
  // rejected, 20 pairs remain, so +2 has 4 in 20. Over 39200 particles the tolerance of 0.012 is
  // about six standard deviations at the widest.
  for (int m = 2; m <= 5; ++m) {
    EXPECT_NEAR(counts[m + 5] / total, (6 - m) / 20.0, 0.012) << "+" << m;
    EXPECT_NEAR(counts[5 - m] / total, (6 - m) / 20.0, 0.012) << "-" << m;
  }
}

TEST_F(Burst, ALetterEndsOnTheFirstStepThatFindsNoParticleAlive) {
  for (uint8_t k = 1; k <= 4; ++k) {
    SCOPED_TRACE(static_cast<int>(k));
    ArmLetter(k, show.particleGrid, show.logoFrame);
    bool done = false;
    int steps = 0;
    do {
      BurstStep(k, done, show.particleGrid, show.logoFrame, show.composeFrame);
      ++steps;
      if (!done) {
        // A step that moved particles drew some of them.
        uint32_t drawn = 0;
        for (int r = 1; r <= 100; ++r) {
          for (int c = 1; c <= 49; ++c) {
            const Particle& p = show.particleGrid[r][c];
            drawn += p.colour != 0 && p.offset < 64000 && Composed(p.offset) != 0;
          }
        }
        ASSERT_GT(drawn, 0u) << "step " << steps;
      }
    } while (!done);
    // Two rows a step is the slowest speed and the top row moving down has the longest way to go,
    // so no letter can take more than the 79 steps worked out in the next test.
    EXPECT_LE(steps, 79);
    for (const auto& row : show.particleGrid) {
      for (const Particle& p : row) ASSERT_EQ(p.alive, 0);
    }
    ExpectOnlyWholeLettersAfter(k);
  }
}

TEST_F(Burst, TheLongestLetterTakes79Steps) {
  // One particle in the top row of the cell moving down two rows a step is
  // inside the band after 77 moves and leaves it with the 78th.
  ArmLetter(1, show.particleGrid, show.logoFrame);
  KillAll();
  Particle& p = show.particleGrid[1][1];
  p = Particle{static_cast<uint16_t>(41 * 320 + 64), 640, 14, 1};
  // The particle starts at offset 13184. After 77 moves it is at 62464, below the band's end at
  // 63000; the 78th takes it to 63104 and kills it. The 79th step finds nothing alive and ends the
  // letter.
  EXPECT_EQ(StepsToEnd(1), 79);
  EXPECT_EQ(p.offset, 41 * 320 + 64 + 78 * 640);
}

TEST_F(Burst, MovesAtTheEdgesOfTheBandAndTheFrame) {
  struct Case {
    const char* what;
    uint16_t offset;
    int16_t step;
    uint16_t endOffset;
    bool alive;
    bool drawn;
  };
  // A particle stays alive while its new offset is from 1000 to 62999, and is drawn wherever that
  // offset lies below 64000, even on the step that kills it. Offsets are 16 bits wide, so 600 -
  // 640 becomes 65496, which is outside the frame and not drawn.
  const Case cases[] = {
      {"inside the band", 30000, 640, 30640, true, true},
      {"to the last offset inside the band", 62359, 640, 62999, true, true},
      {"to the band's end", 62360, 640, 63000, false, true},
      {"to the band's top", 1640, -640, 1000, true, true},
      {"just above the band's top", 1639, -640, 999, false, true},
      {"out below the frame", 63500, 960, 64460, false, false},
      {"to the frame's last byte", 62399, 1600, 63999, false, true},
      {"up past offset 0 wraps around", 600, -640, 65496, false, false},
      {"up to offset 0", 640, -640, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Letter 4 has no whole letters after it, so whatever is painted comes from the one particle.
    ArmLetter(4, show.particleGrid, show.logoFrame);
    KillAll();
    show.particleGrid[50][10] = Particle{c.offset, c.step, 17, 1};
    // The flag starts out true to show that the step sets it itself. It comes back false even when
    // the particle dies in this step, because the particle was still alive when the step began.
    bool done = true;
    BurstStep(4, done, show.particleGrid, show.logoFrame, show.composeFrame);
    EXPECT_FALSE(done);
    EXPECT_EQ(show.particleGrid[50][10].offset, c.endOffset);
    EXPECT_EQ(show.particleGrid[50][10].alive != 0, c.alive);
    uint32_t painted = 0;
    for (uint32_t i = 0; i < 64000; ++i) painted += Composed(i) != 0;
    EXPECT_EQ(painted, c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_EQ(Composed(c.endOffset), 17);
    }
  }
}

TEST_F(Burst, LaterParticlesInGridOrderWinAPixel) {
  ArmLetter(2, show.particleGrid, show.logoFrame);
  KillAll();
  const uint16_t meet = 100 * 320 + 150;
  show.particleGrid[3][7] = Particle{static_cast<uint16_t>(meet - 640), 640, 12, 1};
  show.particleGrid[3][8] = Particle{static_cast<uint16_t>(meet + 960), -960, 13, 1};
  // This particle has the highest column but the lowest row. If the grid were walked column by
  // column it would be drawn last, and 14 would win.
  show.particleGrid[2][9] = Particle{static_cast<uint16_t>(meet - 1280), 1280, 14, 1};
  bool done = false;
  BurstStep(2, done, show.particleGrid, show.logoFrame, show.composeFrame);
  EXPECT_EQ(Composed(meet), 13) << "row 3 comes after row 2, column 8 after column 7";
}

TEST_F(Burst, ParticlesLieOverTheWholeLettersAndShareColumnX1Plus49) {
  // Column 112 is both letter 1's particle column 49 and the first column
  // of the block copied for letter 2.
  for (uint32_t y = 40; y <= 140; ++y) Write(show.logoFrame, y * 320 + 112, 5);
  ArmLetter(1, show.particleGrid, show.logoFrame);
  EXPECT_EQ(show.particleGrid[50][49].colour, 5);
  EXPECT_EQ(show.particleGrid[50][49].offset, 90 * 320 + 112);
  KillAll();
  show.particleGrid[50][49].alive = 1;
  // The armed step is random, so it is fixed at two rows down: the particle goes from row 90 to
  // row 92 now, and to row 94 on the second step.
  show.particleGrid[50][49].step = 640;
  bool done = false;
  BurstStep(1, done, show.particleGrid, show.logoFrame, show.composeFrame);
  for (uint32_t y = 40; y <= 140; ++y) {
    EXPECT_EQ(Composed(y * 320 + 112), 5) << "copied whole with letter 2, row " << y;
  }
  // Now a particle of another colour lands inside the whole letters.
  show.particleGrid[50][49].colour = 9;
  BurstStep(1, done, show.particleGrid, show.logoFrame, show.composeFrame);
  EXPECT_EQ(Composed(94 * 320 + 112), 9);
}

TEST_F(Burst, RowFortyOfACellVanishesWhenItsLetterBursts) {
  // The fourth letter's pixels in row 40 belong to no particle.
  uint32_t rowForty = 0;
  // Particle row 1 is frame row 41, so row 40 is drawn only by the block copy. The copy made while
  // letter 3 bursts still includes letter 4; once letter 4 itself bursts there is no copy, and the
  // row goes empty at once.
  for (uint32_t x = 211; x < 259; ++x) rowForty += Logo(40 * 320 + x) != 0;
  ASSERT_GT(rowForty, 0u);
  ArmLetter(3, show.particleGrid, show.logoFrame);
  bool done = false;
  BurstStep(3, done, show.particleGrid, show.logoFrame, show.composeFrame);
  for (uint32_t x = 210; x < 259; ++x) EXPECT_EQ(Composed(40 * 320 + x), Logo(40 * 320 + x)) << x;
  ArmLetter(4, show.particleGrid, show.logoFrame);
  // Keep the flying particles away from row 40, so only the copy could draw it.
  for (int r = 1; r <= 100; ++r) {
    for (int c = 1; c <= 49; ++c) {
      if (show.particleGrid[r][c].step < 0 || r <= 10) show.particleGrid[r][c].alive = 0;
    }
  }
  BurstStep(4, done, show.particleGrid, show.logoFrame, show.composeFrame);
  for (uint32_t x = 210; x < 320; ++x) EXPECT_EQ(Composed(40 * 320 + x), 0) << x;
}

TEST_F(Burst, ColourZeroNeverKeepsALetterGoing) {
  FillFrame(show.logoFrame, FrameBytes, 0);
  ArmLetter(2, show.particleGrid, show.logoFrame);
  // With every pixel 0 no particle is armed alive, so the first step already finds none and ends
  // the letter.
  EXPECT_EQ(StepsToEnd(2), 1);
  ExpectOnlyWholeLettersAfter(2);
}

}  // namespace
