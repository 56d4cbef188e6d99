// The pacer on a clock of the test's own: when images are due, and what a
// late host gets.
#include <gtest/gtest.h>

#include "host/session/pacer.h"

namespace {

using host::Pacer;
using std::chrono::milliseconds;

const Pacer::Clock::time_point Zero{};
constexpr milliseconds Period{10};

TEST(Pacer, ImageNIsDueNPeriodsAfterTheStart) {
  Pacer pacer(Period);
  pacer.Start(Zero + milliseconds(5));
  EXPECT_EQ(pacer.Due(0), Zero + milliseconds(5));
  EXPECT_EQ(pacer.Due(1), Zero + milliseconds(15));
  EXPECT_EQ(pacer.Due(70), Zero + milliseconds(705));
}

TEST(Pacer, AnImageIsLateOnlyMoreThanOnePeriodAfterItsTime) {
  Pacer pacer(Period);
  pacer.Start(Zero);
  EXPECT_FALSE(pacer.Late(3, Zero + milliseconds(30)));
  EXPECT_FALSE(pacer.Late(3, Zero + milliseconds(40)));
  EXPECT_TRUE(pacer.Late(3, Zero + milliseconds(41)));
}

TEST(Pacer, AFewImagesBehindTheScheduleIsKeptAndCaughtUp) {
  Pacer pacer(Period);
  pacer.Start(Zero);
  // Image 10 is shown two periods after its time: the limit, not past it.
  pacer.Shown(10, Zero + milliseconds(120));
  EXPECT_EQ(pacer.Due(11), Zero + milliseconds(110))
      << "the next image is due at once: the player catches up";
  EXPECT_EQ(pacer.Due(20), Zero + milliseconds(200));
}

TEST(Pacer, AStallGivesUpTheLostTimeInsteadOfRacing) {
  Pacer pacer(Period);
  pacer.Start(Zero);
  // A stall of half a second at image 10.
  const auto late = Zero + milliseconds(600);
  pacer.Shown(10, late);
  EXPECT_EQ(pacer.Due(10), late) << "the schedule starts again from the late image";
  EXPECT_EQ(pacer.Due(11), late + Period);
  EXPECT_FALSE(pacer.Late(11, late + Period)) << "the images after it are on time again, none left out";
}

TEST(Pacer, TheLateLimitIsTheConstructors) {
  Pacer strict(Period, 0);
  strict.Start(Zero);
  strict.Shown(1, Zero + milliseconds(11));
  EXPECT_EQ(strict.Due(1), Zero + milliseconds(11));
  Pacer patient(Period, 5);
  patient.Start(Zero);
  patient.Shown(1, Zero + milliseconds(60));
  EXPECT_EQ(patient.Due(1), Zero + milliseconds(10));
}

// A seek lands on image 500 at 2 s: that image is due at once, the next
// one period later, wherever the old schedule had them.
TEST(Pacer, TheImageAMoveLandsOnComesAtOnceAndTheShowGoesOnFromIt) {
  Pacer pacer(Period);
  pacer.Start(Zero);
  const auto now = Zero + milliseconds(2000);
  EXPECT_FALSE(pacer.Landed(500, now)) << "no move made";
  EXPECT_EQ(pacer.Due(500), Zero + milliseconds(5000));
  pacer.Moved();
  EXPECT_TRUE(pacer.Landed(500, now));
  EXPECT_EQ(pacer.Due(500), now);
  EXPECT_EQ(pacer.Due(501), now + Period);
  EXPECT_FALSE(pacer.Landed(501, now + Period)) << "one move lands once";
}

// Played on after a pause at image 30, 9 s in: image 31 is due a period on.
TEST(Pacer, PlayingOnAfterAPauseGoesOnFromThePausedImage) {
  Pacer pacer(Period);
  pacer.Start(Zero);
  const auto now = Zero + milliseconds(9000);
  pacer.GoOnFrom(30, now);
  EXPECT_EQ(pacer.Due(31), now + Period);
  EXPECT_FALSE(pacer.Late(31, now + Period));
}

}  // namespace
