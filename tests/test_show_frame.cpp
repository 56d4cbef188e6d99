// Whole runs of the program on the virtual PC: start-up, shut-down, the
// closing text, and the run-time's failure when memory runs out.
#include <gtest/gtest.h>

#include <regex>

#include "tests/virtual_pc_fixture.h"

namespace {

using testing_support::OutputCapture;
using testing_support::TestConfig;

// Rows 0 to 5 of the final screen, compared by index, so the order matters. The empty fourth entry
// stands for a row that must be blank, not for the end of the text.
const char* const ClosingLines[] = {
    "The TAVISK Loader",
    "Loader Graphics By Pelloran [TAVISK]",
    "Loader Code By Vexmire [TAVISK]",
    "",
    "I Know it's not my best work.. but hey for 2 days of coding.. It' not bad :)",
    "Enjoy your stay in DOS",
};

TEST(ShowFrame, FullRunEndsInTextModeWithTheClosingLines) {
  vpc::Machine machine(TestConfig());
  OutputCapture output;
  machine.AddObserver(&output);
  EXPECT_EQ(vpc::RunProgram(machine), 0);
  EXPECT_EQ(machine.Mode(), vpc::VideoMode::Text);
  for (int row = 0; row < 6; ++row) EXPECT_EQ(machine.Text().Row(row), ClosingLines[row]) << row;
  for (int row = 6; row < 25; ++row) EXPECT_EQ(machine.Text().Row(row), "") << row;
  EXPECT_EQ(machine.Text().CursorRow(), 6);
  EXPECT_EQ(machine.Text().CursorColumn(), 0);
  // 0x07 is light grey on black; the next test starts from another attribute to show that the text
  // takes its colour from the screen.
  EXPECT_EQ(machine.Text().At(0, 0).attribute, 0x07);
  EXPECT_EQ(machine.Blocks().BlocksInUse(), 0u) << "both frames are released";
  EXPECT_EQ(output.Text(), "") << "the closing text does not go through standard output";
}

TEST(ShowFrame, ClosingTextTakesTheAttributeUnderTheStartingCursor) {
  vpc::Machine machine(TestConfig());
  // A text cell is a character byte, then an attribute byte, so with 80 cells a row this attribute
  // is at 80 * 2 + 1 = 161.
  machine.RealMemory().Write(0xB800, 80 * 2 + 1, 0xCA);  // row 1, column 0: blinking green on red
  ASSERT_EQ(vpc::RunProgram(machine), 0);
  // 0xCA without its top bit, the blink bit, is 0x4A: the colours are kept and the blinking is
  // dropped.
  EXPECT_EQ(machine.Text().At(0, 0).attribute, 0x4A);
  // Column 21 holds the last of the 22 characters in the sixth line, so the attribute is checked
  // at both ends of the text.
  EXPECT_EQ(machine.Text().At(5, 21).attribute, 0x4A);
  EXPECT_EQ(machine.Text().At(6, 0).attribute, 0x07) << "cells not written keep the mode's blank";
}

TEST(ShowFrame, FramesAreClearedRightAfterAllocation) {
  // The frames come out of memory that held something before.
  vpc::Machine machine(TestConfig());
  constexpr uint32_t Frames = 0x18000;  // the first free paragraph
  // Both frames are filled before the run with a value that is not zero, so a byte the program
  // fails to clear is counted below.
  for (uint32_t i = 0; i < 2 * 64000; ++i) *machine.RealMemory().At(Frames + i) = 0xAB;
  struct FirstImage : vpc::MachineObserver {
    void OnImage(vpc::Machine& m, uint32_t image) override {
      // Only the first image is checked, since later drawing may rightly fill these bytes.
      if (image != 1) return;
      seen = true;
      for (uint32_t i = 0; i <= 13037; ++i) logoDirty += *m.RealMemory().At(Frames + i) != 0;
      // The second frame starts right behind the first: 64000 bytes are exactly 4000 paragraphs of
      // 16, which leaves no gap.
      for (uint32_t i = 0; i < 64000; ++i) composeDirty += *m.RealMemory().At(Frames + 64000 + i) != 0;
    }
    bool seen = false;
    uint32_t logoDirty = 0;
    uint32_t composeDirty = 0;
  } probe;
  machine.AddObserver(&probe);
  ASSERT_EQ(vpc::RunProgram(machine), 0);
  // Without this check, a probe that was never called would pass with both counts at zero.
  ASSERT_TRUE(probe.seen);
  EXPECT_EQ(probe.logoDirty, 0u) << "logoFrame outside the logo";
  EXPECT_EQ(probe.composeDirty, 0u) << "composeFrame before the main act";
}

TEST(ShowFrame, RunOutOfMemoryReportsError203AndStaysInGraphicsMode) {
  struct Case {
    uint32_t memoryKb;
    size_t blocksHeld;  // allocated before the failing call, never released
  };
  std::string places[2];
  int i = 0;
  // 100 KB is 102400 bytes, room for one frame of 64000 but not for two, so the second allocation
  // fails with one block held. 60 KB is 61440 bytes, too little even for the first.
  for (Case c : {Case{100, 1}, Case{60, 0}}) {
    SCOPED_TRACE(c.memoryKb);
    vpc::Machine machine(TestConfig(c.memoryKb));
    OutputCapture output;
    machine.AddObserver(&output);
    EXPECT_EQ(vpc::RunProgram(machine), 203);
    std::smatch match;
    // The match must cover the whole output, so anything printed besides this one line fails the
    // test.
    ASSERT_TRUE(std::regex_match(output.Text(), match,
                                 std::regex("Runtime error 203 at ([0-9A-F]{4}:[0-9A-F]{4})\r\n")))
        << output.Text();
    places[i++] = match[1];
    EXPECT_EQ(machine.Mode(), vpc::VideoMode::Graphics) << "no shut-down takes place";
    EXPECT_EQ(machine.Blocks().BlocksInUse(), c.blocksHeld);
    EXPECT_EQ(machine.Text().Row(0), "C:\\>LOADER") << "no closing text";
  }
  EXPECT_NE(places[0], places[1]) << "each failing call has its own place";
}

TEST(ShowFrame, ThePlaceOfTheFailureIsTheSameOnEveryRun) {
  std::string first;
  for (int run = 0; run < 2; ++run) {
    vpc::Machine machine(TestConfig(100));
    OutputCapture output;
    machine.AddObserver(&output);
    vpc::RunProgram(machine);
    if (run == 0) first = output.Text();
    EXPECT_EQ(output.Text(), first);
  }
}

// In the fade, which takes no key, the break waits for the first closing line.
TEST(ShowFrame, BreakBeforeTheClosingTextEndsWith255) {
  struct BreakInTheFade : vpc::MachineObserver {
    void OnImage(vpc::Machine& machine, uint32_t image) override {
      // The request alone does not stop the run: images go on from 1100 to 1268, and the first
      // closing line is never written.
      if (image == 1100) machine.RequestBreak();
    }
  } front;
  vpc::Machine machine(TestConfig());
  machine.AddObserver(&front);
  EXPECT_EQ(vpc::RunProgram(machine), 255);
  EXPECT_EQ(machine.Images(), 1268u) << "the whole fade";
  EXPECT_EQ(machine.Mode(), vpc::VideoMode::Text);
  EXPECT_EQ(machine.Text().Row(0), "");
}

}  // namespace
