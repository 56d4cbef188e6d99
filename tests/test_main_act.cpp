// The main act inside whole runs: the letters in turn, and a key ending it.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/session/session.h"
#include "logo/logo.h"
#include "tests/virtual_pc_fixture.h"

namespace {

using testing_support::TestConfig;

constexpr uint32_t OpeningImages = 700;
constexpr uint32_t FinaleImages = 252;

// Notes the image count at every time-of-day read: start-up, then each
// letter as it is armed.
struct Seedings : vpc::MachineObserver {
  void OnTimeOfDay(const vpc::ClockTime&) override { at.push_back(machine->Images()); }
  vpc::Machine* machine = nullptr;
  std::vector<uint32_t> at;
};

// A whole run with scripted keys, through the session every front end uses.
struct ScriptedRun {
  explicit ScriptedRun(std::vector<host::ScriptedKey> keys) : session(TestConfig(), std::move(keys)) {
    seedings.machine = &machine;
    session.AddObserver(seedings);
    std::string error;
    exitCode = session.Run(error).value_or(-1);
  }
  host::Session session;
  vpc::Machine& machine = session.Machine();
  Seedings seedings;
  int exitCode = -1;
};

TEST(MainAct, WithoutKeysAllFourLettersBurstInTurn) {
  ScriptedRun run({});
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.seedings.at.size(), 5u) << "start-up and one arming per letter";
  EXPECT_EQ(run.seedings.at[0], 0u);
  EXPECT_EQ(run.seedings.at[1], OpeningImages);
  for (size_t k = 2; k <= 4; ++k) {
    uint32_t steps = run.seedings.at[k] - run.seedings.at[k - 1];
    EXPECT_GE(steps, 2u) << "letter " << k - 1;
    EXPECT_LE(steps, 79u) << "letter " << k - 1;
  }
  uint32_t last = run.machine.Images() - FinaleImages - run.seedings.at[4];
  EXPECT_LE(last, 79u);
  EXPECT_TRUE(run.machine.Keyboard().Empty());
}

TEST(MainAct, AKeyEndsTheWholeActAndStaysInTheBuffer) {
  ScriptedRun run({{OpeningImages + 30, 0x1C0D}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.machine.Images(), OpeningImages + 30 + FinaleImages);
  EXPECT_EQ(run.seedings.at.size(), 2u) << "no letter after the first was armed";
  EXPECT_EQ(run.machine.Keyboard().Contents(), std::vector<uint16_t>{0x1C0D});
  EXPECT_EQ(run.machine.Text().Row(5), "Enjoy your stay in DOS") << "the closing text as always";
}

TEST(MainAct, TheFinaleStartsOnTheLastPresentedImage) {
  // The key arrives with image 730; the finale's first wait takes image 731,
  // which shows the last composed image of the main act, flying particles
  // and all, still in the logo's colours.
  struct FirstFinaleImage : vpc::MachineObserver {
    void OnImage(vpc::Machine& m, uint32_t image) override {
      if (image != OpeningImages + 31) return;
      seen = true;
      for (uint32_t i = 0; i < 64000; ++i) {
        sameAsComposed &= m.Screen()[i] == m.RealMemory().Read(composeSegment, static_cast<uint16_t>(i));
      }
      for (uint32_t i = 0; i < 40 * 320; ++i) flying += m.Screen()[i] >= 12 && m.Screen()[i] <= 23;
      for (int e = 0; e < 256; ++e) {
        logoColours &=
            m.DacEntries()[e * 3] == LogoPalette[e].red && m.DacEntries()[e * 3 + 2] == LogoPalette[e].blue;
      }
    }
    uint16_t composeSegment = 0;
    bool seen = false, sameAsComposed = true, logoColours = true;
    uint32_t flying = 0;
  } probe;
  host::Session session(TestConfig(), {{OpeningImages + 30, 0x1C0D}});
  vpc::Machine& machine = session.Machine();
  // The frames are the driver's own: composeFrame is the second block that
  // start-up takes from DOS, after logoFrame, and DOS gives them first fit.
  vpc::DosMemory blocks = machine.Blocks();
  std::optional<uint16_t> logoSegment = blocks.Allocate(FrameBytes / 16);
  std::optional<uint16_t> composeSegment = blocks.Allocate(FrameBytes / 16);
  ASSERT_TRUE(logoSegment && composeSegment);
  probe.composeSegment = *composeSegment;
  session.AddObserver(probe);
  std::string error;
  ASSERT_EQ(session.Run(error), 0) << error;
  ASSERT_TRUE(probe.seen);
  EXPECT_TRUE(probe.sameAsComposed);
  EXPECT_TRUE(probe.logoColours);
  EXPECT_GT(probe.flying, 0u) << "particles above the letters";
}

TEST(MainAct, TheKeyTestComesBeforeTheLetterEnds) {
  // A key that arrives with the last step of letter 1 still ends the act.
  ScriptedRun keyless({});
  uint32_t lastOfLetterOne = keyless.seedings.at[2];
  ScriptedRun run({{lastOfLetterOne, 0x011B}});
  EXPECT_EQ(run.machine.Images(), lastOfLetterOne + FinaleImages);
  EXPECT_EQ(run.seedings.at.size(), 2u);
  EXPECT_EQ(run.machine.Keyboard().Contents(), std::vector<uint16_t>{0x011B});
}

TEST(MainAct, AnArrowInTheLastWipeEndsTheActAfterItsFirstStep) {
  // The wipe takes the arrow's first code; the held scan code is a waiting
  // key for the main act, which ends after one step without taking it.
  ScriptedRun run({{650, 0x4B00}});
  EXPECT_EQ(run.machine.Images(), 650 + 1 + FinaleImages);
  EXPECT_TRUE(run.machine.Keyboard().Empty());
}

}  // namespace
