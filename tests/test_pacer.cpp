// The pacer on a clock of the test's own: when images are due, and what a
// late host gets.
#include <gtest/gtest.h>

#include <vector>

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

// At 2x from image 10 at 1 s the images come 5 ms apart; at 1/8, 80 ms.
TEST(Pacer, TheSpeedHalvesOrDoublesTheImagesPeriodFromTheImageShown) {
  Pacer pacer(Period);
  pacer.Start(Zero);
  const auto now = Zero + milliseconds(1000);
  pacer.SetSpeed(1, 10, now);
  EXPECT_EQ(pacer.Due(11), now + milliseconds(5));
  EXPECT_EQ(pacer.Due(30), now + milliseconds(100));
  pacer.SetSpeed(-3, 30, now + milliseconds(100));
  EXPECT_EQ(pacer.Due(31), now + milliseconds(180));
  pacer.GoOnFrom(40, Zero + milliseconds(5000));
  EXPECT_EQ(pacer.Due(41), Zero + milliseconds(5080)) << "a pause keeps the speed";
  pacer.SetSpeed(0, 41, Zero + milliseconds(6000));
  EXPECT_EQ(pacer.Due(42), Zero + milliseconds(6010));
}

// Lateness is the VGA's: at 8x an image 15 ms late is within the limit of
// two VGA periods, though it is twelve of its own; at 1/8 an image is
// left out one VGA period after its time.
TEST(Pacer, HowLateAnImageIsCountsInTheVgasPeriodsAtAnySpeed) {
  Pacer fast(Period);
  fast.SetSpeed(3, 0, Zero);
  fast.Shown(80, Zero + milliseconds(115));
  EXPECT_EQ(fast.Due(80), Zero + milliseconds(100)) << "the schedule is kept";
  EXPECT_TRUE(fast.Late(80, Zero + milliseconds(111)));
  fast.Shown(160, Zero + milliseconds(221));
  EXPECT_EQ(fast.Due(160), Zero + milliseconds(221)) << "past the limit, it starts again";
  Pacer slow(Period);
  slow.SetSpeed(-3, 0, Zero);
  EXPECT_FALSE(slow.Late(1, Zero + milliseconds(90)));
  EXPECT_TRUE(slow.Late(1, Zero + milliseconds(91)));
}

TEST(Pacer, AtFastForwardOneImageAVgaPeriodIsShownAndTheOthersPassed) {
  Pacer pacer(Period);
  for (uint32_t image = 0; image < 16; ++image) EXPECT_FALSE(pacer.Passed(image)) << image;
  pacer.SetSpeed(2, 0, Zero);
  std::vector<uint32_t> shown;
  for (uint32_t image = 1; image <= 16; ++image) {
    if (!pacer.Passed(image)) shown.push_back(image);
  }
  EXPECT_EQ(shown, (std::vector<uint32_t>{4, 8, 12, 16}));
  pacer.SetSpeed(-2, 0, Zero);
  EXPECT_FALSE(pacer.Passed(3)) << "slow motion shows every image";
}

// Rewinding from image 100 at 1 s: at 1x a step of one image a period;
// at 8x a step of eight images a VGA period; at 1/2 one image two periods
// apart; never before image 1, the last step cut short taking a whole one.
TEST(Pacer, ARewindStepsBackAtTheSpeedsPace) {
  Pacer pacer(Period);
  const auto now = Zero + milliseconds(1000);
  pacer.StartRewind(100, now);
  EXPECT_EQ(pacer.RewindTarget(100), 99u);
  EXPECT_EQ(pacer.RewindDue(99), now + milliseconds(10));
  EXPECT_EQ(pacer.RewindDue(90), now + milliseconds(100));
  EXPECT_EQ(pacer.RewindTarget(1), 1u) << "image 1 is the first";
  pacer.SetSpeed(3, 100, now);
  EXPECT_EQ(pacer.RewindTarget(100), 92u);
  EXPECT_EQ(pacer.RewindDue(92), now + milliseconds(10));
  EXPECT_EQ(pacer.RewindDue(84), now + milliseconds(20));
  EXPECT_EQ(pacer.RewindTarget(5), 1u);
  EXPECT_EQ(pacer.RewindDue(1), now + milliseconds(130)) << "99 images back: 13 steps, the last cut short";
  pacer.SetSpeed(-1, 100, now);
  EXPECT_EQ(pacer.RewindTarget(100), 99u);
  EXPECT_EQ(pacer.RewindDue(99), now + milliseconds(20));
}

TEST(Pacer, ARewindThatFallsBehindGoesOnFromWhereItIs) {
  Pacer pacer(Period);
  pacer.StartRewind(100, Zero);
  pacer.RewindShown(99, Zero + milliseconds(30));
  EXPECT_EQ(pacer.RewindDue(98), Zero + milliseconds(20)) << "two periods late: caught up";
  pacer.RewindShown(98, Zero + milliseconds(45));
  EXPECT_EQ(pacer.RewindDue(97), Zero + milliseconds(55)) << "later: the lost time given up";
}

TEST(Pacer, APlayersRewindStartsAtItsFirstImageAndAfreshAfterItEnds) {
  Pacer pacer(Period);
  EXPECT_FALSE(pacer.Rewinding());
  EXPECT_TRUE(pacer.RewindAt(100, Zero)) << "the first image starts it";
  EXPECT_EQ(pacer.RewindDue(99), Zero + milliseconds(10));
  EXPECT_FALSE(pacer.RewindAt(99, Zero + milliseconds(10))) << "a step shown, on time: the schedule kept";
  EXPECT_EQ(pacer.RewindDue(98), Zero + milliseconds(20));
  EXPECT_TRUE(pacer.Rewinding());
  pacer.EndRewind();
  EXPECT_FALSE(pacer.Rewinding());
  EXPECT_TRUE(pacer.RewindAt(50, Zero + milliseconds(500))) << "another rewind, from its own image";
  EXPECT_EQ(pacer.RewindDue(49), Zero + milliseconds(510));
}

}  // namespace
