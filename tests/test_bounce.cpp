// The bouncing glyphs: their start, their bounds, how they are drawn and
// how each step presents the composed image.
#include <gtest/gtest.h>

#include "effects/bounce.h"
#include "tests/show_fixture.h"

namespace {

using testing_support::ReferenceGenerator;

// These tests step the glyphs on a loaded show and compare their positions, the composed frame and
// the screen with values worked out here. PlaceGlyphs draws the starting velocities from the
// run-time's generator. BounceStep then moves the glyphs, copies their 17 x 17 squares from rows
// 143 to 159 of the logo frame into the compose frame, and shows the result one image later. A
// step does not clear the compose frame, so a test that needs one step's drawing alone has to
// start it from a cleared frame.
class Bounce : public testing_support::OnLoadedShow {
 protected:
  // All glyphs parked far from the edges but one under test.
  void Park() {
    // The glyphs are numbered from 1 to 11. From (150, 90) at one pixel a step, a parked glyph
    // reaches no bound in the single step these tests make.
    for (int i = 1; i <= 11; ++i) show.glyphs[i] = GlyphSprite{150, 90, 1, 1};
  }
};

TEST_F(Bounce, PlaceGlyphsStartsEachOnItsPlaceWithDrawnVelocities) {
  SeedFromClock();
  // The seed has to be copied before PlaceGlyphs draws from it, or the reference would start
  // further along the sequence.
  ReferenceGenerator reference(GeneratorSeed());
  PlaceGlyphs(show.glyphs);
  for (int i = 1; i <= 11; ++i) {
    int dx = 0, dy = 0;
    // Below(8) - 4 gives -4 to 3. A zero in either velocity throws both away, so draws of 4 and 7,
    // which make 0 and 3, cost two draws and bring two more. Redrawing only the zero would shift
    // the sequence for the glyphs that follow.
    do {
      dx = reference.Below(8) - 4;
      dy = reference.Below(8) - 4;
    } while (dx == 0 || dy == 0);
    EXPECT_EQ(show.glyphs[i].x, GlyphColumns[i]) << i;
    EXPECT_EQ(show.glyphs[i].y, 143) << i;
    EXPECT_EQ(show.glyphs[i].dx, dx) << i;
    EXPECT_EQ(show.glyphs[i].dy, dy) << i;
  }
}

TEST_F(Bounce, TurnsAtTheBoundsAndNeverTouchesTheEdge) {
  struct Case {
    bool vertical;
    uint16_t position;
    int16_t velocity;
    uint16_t after;
    int16_t velocityAfter;
  };
  // The bounds are 1 to 302 across and 1 to 182 down, both ends allowed. A move that would pass
  // one reverses the velocity first and goes the other way in the same step: 300 + 2 stops on 302
  // and keeps its velocity, but 301 + 2 would be 303, so the glyph goes to 299 with -2.
  const Case cases[] = {
      {false, 299, 3, 302, 3}, {false, 302, 3, 299, -3}, {false, 300, 2, 302, 2}, {false, 301, 2, 299, -2},
      {false, 5, -4, 1, -4},   {false, 1, -4, 5, 4},     {false, 2, -1, 1, -1},   {false, 1, -1, 2, 1},
      {true, 179, 3, 182, 3},  {true, 182, 3, 179, -3},  {true, 181, 2, 179, -2}, {true, 5, -4, 1, -4},
      {true, 1, -4, 5, 4},     {true, 4, -3, 1, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.vertical ? "y " : "x ") << c.position << " + " << c.velocity);
    Park();
    GlyphSprite& g = show.glyphs[6];
    (c.vertical ? g.y : g.x) = c.position;
    (c.vertical ? g.dy : g.dx) = c.velocity;
    BounceStep(show.glyphs, show.logoFrame, show.composeFrame);
    EXPECT_EQ(c.vertical ? g.y : g.x, c.after);
    EXPECT_EQ(c.vertical ? g.dy : g.dx, c.velocityAfter);
  }
}

TEST_F(Bounce, GlyphsStayOnePixelInsideTheFrameForever) {
  SeedFromClock();
  PlaceGlyphs(show.glyphs);
  for (int step = 0; step < 3000; ++step) {
    FillFrame(show.composeFrame, FrameBytes, 0);
    BounceStep(show.glyphs, show.logoFrame, show.composeFrame);
    for (int i = 1; i <= 11; ++i) {
      ASSERT_GE(show.glyphs[i].x, 1);
      ASSERT_LE(show.glyphs[i].x, 302);
      ASSERT_GE(show.glyphs[i].y, 1);
      ASSERT_LE(show.glyphs[i].y, 182);
    }
    // At the far bounds a 17-pixel square ends at column 302 + 16 = 318 and row 182 + 16 = 198,
    // which leaves column 319 and row 199 empty.
    for (int x = 0; x < 320; ++x) ASSERT_EQ(Composed(x), 0) << "row 0";
    for (int x = 0; x < 320; ++x) ASSERT_EQ(Composed(199 * 320 + x), 0) << "row 199";
    for (int y = 0; y < 200; ++y) {
      ASSERT_EQ(Composed(y * 320), 0) << "column 0";
      ASSERT_EQ(Composed(y * 320 + 319), 0) << "column 319";
    }
  }
}

TEST_F(Bounce, MovesBeforeDrawingAndPresentsAfterTheRetrace) {
  SeedFromClock();
  PlaceGlyphs(show.glyphs);
  GlyphSprite start = show.glyphs[3];
  uint32_t images = machine.Images();
  BounceStep(show.glyphs, show.logoFrame, show.composeFrame);
  EXPECT_EQ(machine.Images(), images + 1);
  EXPECT_EQ(show.glyphs[3].x, start.x + start.dx);
  EXPECT_EQ(show.glyphs[3].y, start.y + start.dy);
  for (uint32_t i = 0; i < FrameBytes; ++i) ASSERT_EQ(machine.Screen()[i], Composed(i)) << i;
  // Glyph 3's square drawn at its new place, colour 0 left out.
  for (int y = 0; y < 17; ++y) {
    for (int x = 0; x < 17; ++x) {
      uint8_t source = Logo((143 + y) * 320 + GlyphColumns[3] + x);
      if (source != 0) {
        // Only a nonzero pixel is asked for, not the glyph's own colour, because a glyph drawn
        // later may lie over this one.
        EXPECT_NE(Composed((show.glyphs[3].y + y) * 320 + show.glyphs[3].x + x), 0);
      }
    }
  }
}

TEST_F(Bounce, GlyphElevenLiesOnTopAndTransparentPixelsShowWhatIsUnder) {
  Park();
  // Both glyphs move by (1, 1) before they are drawn, so their squares coincide at (100, 50). The
  // parked glyphs are drawn at (151, 91), clear of them.
  show.glyphs[10] = GlyphSprite{99, 49, 1, 1};
  show.glyphs[11] = GlyphSprite{99, 49, 1, 1};
  FillFrame(show.composeFrame, FrameBytes, 0);
  BounceStep(show.glyphs, show.logoFrame, show.composeFrame);
  uint32_t elevenShown = 0, tenShown = 0;
  for (int y = 0; y < 17; ++y) {
    for (int x = 0; x < 17; ++x) {
      uint8_t ten = Logo((143 + y) * 320 + GlyphColumns[10] + x);
      uint8_t eleven = Logo((143 + y) * 320 + GlyphColumns[11] + x);
      uint8_t shown = Composed((50 + y) * 320 + 100 + x);
      uint8_t expected = eleven != 0 ? eleven : ten;
      ASSERT_EQ(shown, expected) << x << "," << y;
      elevenShown += eleven != 0;
      tenShown += eleven == 0 && ten != 0;
    }
  }
  EXPECT_GT(elevenShown, 0u);
  EXPECT_GT(tenShown, 0u) << "the test needs pixels where only glyph 10 shows";
}

TEST_F(Bounce, WithoutAClearEveryGlyphLeavesATrail) {
  SeedFromClock();
  PlaceGlyphs(show.glyphs);
  FillFrame(show.composeFrame, FrameBytes, 0);
  auto painted = [this] {
    uint32_t n = 0;
    for (uint32_t i = 0; i < FrameBytes; ++i) n += Composed(i) != 0;
    return n;
  };
  BounceStep(show.glyphs, show.logoFrame, show.composeFrame);
  uint32_t once = painted();
  for (int i = 0; i < 20; ++i) BounceStep(show.glyphs, show.logoFrame, show.composeFrame);
  EXPECT_GT(painted(), 3 * once);
}

}  // namespace
