// The palette fade: its weights and rounding, and the finale it plays.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "effects/bounce.h"
#include "effects/fade.h"
#include "tests/show_fixture.h"

namespace {

// The same arithmetic done the way the original run-time did it, on the
// x87: the quotient in extended precision (64-bit significand, to nearest
// even), stored to a 40-bit significand with ties rounding up; the products
// and their sum exact in extended precision; rounding to nearest even.
long double StoredWeight(int numerator, int denominator) {
  long double q = static_cast<long double>(numerator) / denominator;
  if (q == 0) return 0;
  int exponent = 0;
  long double fraction = std::frexp(q, &exponent);  // q = fraction * 2^exponent, fraction in [0.5, 1)
  long double scaled = std::ldexp(fraction, 40);    // 40 significant bits before the point
  long double kept = std::floor(scaled);
  if (scaled - kept >= 0.5L) kept += 1;
  return std::ldexp(kept, exponent - 40);
}

int ReferenceMix(int start, int target, int j, int steps) {
  long double value = start * StoredWeight(steps - j, steps) + target * StoredWeight(j, steps);
  return static_cast<int>(std::nearbyint(value)) & 0xFF;
}

int Mix(int start, int target, int j, int steps) {
  return FadeMix(static_cast<uint8_t>(start), static_cast<uint8_t>(target),
                 FadeQuotient(static_cast<uint16_t>(steps - j), static_cast<uint16_t>(steps)),
                 FadeQuotient(static_cast<uint16_t>(j), static_cast<uint16_t>(steps)));
}

TEST(FadeArithmetic, TheValuesTheShowIsKnownFor) {
  // A channel of 63 in steps 1 to 5 of 126: at step 1, 63 * 125/126 is
  // 62.5 exactly, but the stored weight lies just above 125/126.
  const int expected[] = {63, 62, 62, 61, 60};
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(Mix(63, 0, j, 126), expected[j - 1]) << "step " << j;
  // Step 63: both weights are exactly one half and halves go to even.
  EXPECT_EQ(Mix(63, 0, 63, 126), 32);
  EXPECT_EQ(Mix(41, 0, 63, 126), 20);
  EXPECT_EQ(Mix(37, 0, 63, 126), 18);
  for (int c = 0; c < 64; ++c) EXPECT_EQ(Mix(c, 0, 126, 126), 0) << c;
}

TEST(FadeArithmetic, WeightsAreExactWhereTheyCanBe) {
  FadeWeight half = FadeQuotient(63, 126);
  EXPECT_EQ(half.significand, uint64_t{1} << 39);
  EXPECT_EQ(half.shift, 40);
  FadeWeight one = FadeQuotient(126, 126);
  EXPECT_EQ(one.significand, uint64_t{1} << one.shift);
  EXPECT_EQ(FadeQuotient(0, 126).significand, 0u);
  // 125/126 is not exact: the stored weight lies above it.
  FadeWeight w = FadeQuotient(125, 126);
  EXPECT_GE(w.significand, uint64_t{1} << 39);
  EXPECT_LT(w.significand, uint64_t{1} << 40);
  unsigned __int128 scaled = static_cast<unsigned __int128>(w.significand) * 126;
  EXPECT_GT(scaled, static_cast<unsigned __int128>(125) << w.shift);
}

TEST(FadeArithmetic, MatchesTheExtendedPrecisionReferenceEverywhere) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  for (int steps : {126, 1, 2, 3, 7, 100, 255, 1000, 32767}) {
    for (int target : {0, 63, 21}) {
      int checked = 0;
      for (int j = 1; j <= steps; j += steps > 300 ? steps / 97 : 1) {
        for (int start = 0; start < 64; ++start) {
          ASSERT_EQ(Mix(start, target, j, steps), ReferenceMix(start, target, j, steps))
              << "start " << start << ", target " << target << ", step " << j << " of " << steps;
          ++checked;
        }
      }
      EXPECT_GT(checked, 0);
    }
  }
}

// The step's tables and the palette mixed by them give FadeMix's values:
// every start value, steps of many lengths, goals that share tables and
// goals that do not, and start values above the DAC's 63 (mixed directly).
TEST(FadeArithmetic, TablesAndPaletteGiveFadeMixForEveryValue) {
  const DacColor goals[] = {{0, 0, 0},    {63, 63, 63}, {21, 21, 40}, {21, 40, 21},
                            {40, 21, 21}, {1, 2, 3},    {255, 0, 128}};
  DacColor start[256];
  for (int i = 0; i < 256; ++i) {
    start[i] = DacColor{static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 7 + 3) % 64),
                        static_cast<uint8_t>(i)};
  }
  for (int steps : {126, 1, 2, 3, 7, 100, 255, 1000, 32767}) {
    for (int j = 1; j <= steps; j += steps > 300 ? steps / 97 : 1) {
      FadeWeight oldWeight = FadeQuotient(static_cast<uint16_t>(steps - j), static_cast<uint16_t>(steps));
      FadeWeight newWeight = FadeQuotient(static_cast<uint16_t>(j), static_cast<uint16_t>(steps));
      for (int target : {0, 63, 21, 255}) {
        uint8_t table[DacLevels];
        MixTable(static_cast<uint8_t>(target), oldWeight, newWeight, table);
        for (int v = 0; v < DacLevels; ++v) {
          ASSERT_EQ(table[v],
                    FadeMix(static_cast<uint8_t>(v), static_cast<uint8_t>(target), oldWeight, newWeight))
              << "start " << v << ", target " << target << ", step " << j << " of " << steps;
        }
      }
      for (const DacColor& goal : goals) {
        DacColor out[256];
        MixPalette(start, goal, oldWeight, newWeight, out);
        for (int i = 0; i < 256; ++i) {
          auto where = [&] {
            return testing::Message() << "entry " << i << ", step " << j << " of " << steps << ", goal "
                                      << int{goal.red} << "," << int{goal.green} << "," << int{goal.blue};
          };
          ASSERT_EQ(out[i].red, FadeMix(start[i].red, goal.red, oldWeight, newWeight)) << where();
          ASSERT_EQ(out[i].green, FadeMix(start[i].green, goal.green, oldWeight, newWeight)) << where();
          ASSERT_EQ(out[i].blue, FadeMix(start[i].blue, goal.blue, oldWeight, newWeight)) << where();
        }
      }
    }
  }
}

class Finale : public testing_support::OnLoadedShow {
 protected:
  void SetUp() override {
    OnLoadedShow::SetUp();
    SeedFromClock();
    PlaceGlyphs(show.glyphs);
  }
  std::array<int, 3> Entry(int i) const {
    const auto& dac = machine.DacEntries();
    return {dac[i * 3], dac[i * 3 + 1], dac[i * 3 + 2]};
  }
};

TEST_F(Finale, TakesTwoImagesAStepAndEndsOnTheTargetColour) {
  struct Watch : vpc::MachineObserver {
    void OnImage(vpc::Machine& m, uint32_t) override { red63.push_back(m.DacEntries()[31 * 3]); }
    std::vector<int> red63;  // entry 31 is white (63, 63, 63) in the logo palette
  } watch;
  machine.AddObserver(&watch);
  uint32_t before = machine.Images();
  FadeOut(126, 0, show.glyphs, show.logoFrame, show.composeFrame);
  EXPECT_EQ(machine.Images() - before, 252u);
  // A step's DAC writes come after its first wait: image 2j - 1 still shows
  // step j - 1, image 2j shows step j.
  ASSERT_EQ(watch.red63.size(), 252u);
  EXPECT_EQ(watch.red63[0], 63);
  const int steps[] = {63, 62, 62, 61, 60};
  for (int j = 1; j <= 5; ++j) {
    EXPECT_EQ(watch.red63[2 * j - 1], steps[j - 1]) << "image " << 2 * j;
    EXPECT_EQ(watch.red63[2 * j], steps[j - 1]) << "image " << 2 * j + 1;
  }
  EXPECT_EQ(watch.red63[125], 32) << "step 63";
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Entry(i), (std::array<int, 3>{0, 0, 0})) << i;
}

TEST_F(Finale, FadesFromWhatTheDacHoldsTowardsAnyEntrysColour) {
  // Not from the logo's palette: the snapshot is read from the DAC.
  WriteDacEntry(200, 60, 10, 33);
  WriteDacEntry(5, 7, 50, 21);  // the target
  FadeOut(10, 5, show.glyphs, show.logoFrame, show.composeFrame);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Entry(i), (std::array<int, 3>{7, 50, 21})) << i;
  EXPECT_EQ(machine.Images(), 20u);
}

TEST_F(Finale, IntermediateStepsMixSnapshotAndTarget) {
  WriteDacEntry(200, 60, 10, 33);
  WriteDacEntry(5, 7, 50, 21);
  struct AtImage : vpc::MachineObserver {
    void OnImage(vpc::Machine& m, uint32_t image) override {
      if (image == 8) entry = {m.DacEntries()[600], m.DacEntries()[601], m.DacEntries()[602]};
    }
    std::array<int, 3> entry{};
  } probe;
  machine.AddObserver(&probe);
  FadeOut(10, 5, show.glyphs, show.logoFrame, show.composeFrame);
  // Image 8 shows step 4 of 10.
  EXPECT_EQ(probe.entry, (std::array<int, 3>{ReferenceMix(60, 7, 4, 10), ReferenceMix(10, 50, 4, 10),
                                             ReferenceMix(33, 21, 4, 10)}));
}

TEST_F(Finale, NoStepsMeansNoImagesAndNoChange) {
  for (int16_t steps : {0, -1, -32768}) {
    auto before = machine.DacEntries();
    uint32_t images = machine.Images();
    FadeOut(steps, 0, show.glyphs, show.logoFrame, show.composeFrame);
    EXPECT_EQ(machine.Images(), images) << steps;
    EXPECT_EQ(machine.DacEntries(), before) << steps;
  }
}

TEST_F(Finale, TheGlyphsLeaveTrailsOverTheLastImageOfTheMainAct) {
  // Something left in composeFrame by the main act stays under the trails.
  for (uint32_t x = 10; x < 20; ++x) Write(show.composeFrame, 5 * 320 + x, 17);
  auto painted = [this] {
    uint32_t n = 0;
    for (uint32_t i = 0; i < FrameBytes; ++i) n += Composed(i) != 0;
    return n;
  };
  uint32_t glyphPixels = 0;
  for (int i = 1; i <= 11; ++i) {
    for (int y = 143; y < 160; ++y) {
      for (int x = GlyphColumns[i]; x < GlyphColumns[i] + 17; ++x) glyphPixels += Logo(y * 320 + x) != 0;
    }
  }
  FadeOut(126, 0, show.glyphs, show.logoFrame, show.composeFrame);
  EXPECT_GT(painted(), 10 * glyphPixels) << "126 positions of every glyph pile up";
  for (uint32_t x = 10; x < 20; ++x) {
    uint8_t v = Composed(5 * 320 + x);
    EXPECT_NE(v, 0) << "covered or kept, never cleared: column " << x;
  }
}

}  // namespace
