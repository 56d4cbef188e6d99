// The run-time services: generator, keyboard, console text, memory blocks.
#include <gtest/gtest.h>

#include <vector>

#include "show/runtime.h"
#include "tests/virtual_pc_fixture.h"

namespace {

using testing_support::OnVirtualPc;

// Each test here seeds the generator itself with SeedFromClock, which reads the virtual clock at a
// fixed time, so every run draws the same numbers.
class Generator : public OnVirtualPc {};

TEST_F(Generator, SeedComesFromTheTimeOfDay) {
  SeedFromClock();  // 12:34:56.78
  // Seconds and hundredths fill the high word, hours and minutes the low: 56 and 78 are 0x384E, 12
  // and 34 are 0x0C22, so the seed is 0x384E0C22.
  EXPECT_EQ(GeneratorSeed(), (uint32_t{56 * 256 + 78} << 16) | (12 * 256 + 34));
}

TEST_F(Generator, FollowsTheLinearCongruentialSequence) {
  SeedFromClock();
  uint64_t seed = GeneratorSeed();
  for (int i = 0; i < 1000; ++i) {
    // Even draws use 6; odd ones run over the odd limits 9 to 257, so limits wider than a byte are
    // tried too.
    uint16_t n = static_cast<uint16_t>(i % 2 == 0 ? 6 : 8 + i % 250);
    // The product of two 32-bit numbers fits 64 bits, and the mask keeps its low half, as a 32-bit
    // seed wraps.
    seed = (seed * 134775813u + 1u) & 0xFFFFFFFFu;
    // The draw comes from the seed already advanced: the high half of seed times n, which lies
    // below n because the seed is below 2^32.
    uint16_t expected = static_cast<uint16_t>((seed * n) >> 32);
    ASSERT_EQ(RandomBelow(n), expected) << "draw " << i;
    ASSERT_EQ(GeneratorSeed(), seed);
  }
}

TEST_F(Generator, KnownSeedGivesKnownDraws) {
  SeedFromClock();  // seed 0x384e0c22
  // seed * 134775813 + 1 = 0xc8d7c4ab, then 0xaaf70358 (worked out by hand).
  EXPECT_EQ(RandomBelow(8), 6);
  // The draw of 6 above is the top three bits of this seed: 0xc8 begins with 110.
  EXPECT_EQ(GeneratorSeed(), 0xc8d7c4abu);
  // 0xaaf70358 is about 0.6678 of 2^32, and six times that is 4.007, hence 4.
  EXPECT_EQ(RandomBelow(6), 4);
  EXPECT_EQ(GeneratorSeed(), 0xaaf70358u);
}

TEST_F(Generator, DrawsCoverTheRangeEvenly) {
  SeedFromClock();
  int counts[6] = {};
  for (int i = 0; i < 60000; ++i) ++counts[RandomBelow(6)];
  // An even spread puts 60000 / 6 = 10000 in each count. The standard deviation is about 91, so
  // 400 leaves more than four of them.
  for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

class Keys : public OnVirtualPc {
 protected:
  // Nothing on the machine has to be set before the start here, unlike in the Console tests, which
  // place the cursor first.
  void SetUp() override { StartRunTime(); }
};

TEST_F(Keys, PlainKeyIsTakenAsItsCharacter) {
  EXPECT_FALSE(KeyWaiting());
  // A key word has the scan code in its high byte and the character in its low one, here 0x1C and
  // 0x0D.
  machine.Keyboard().Push(0x1C0D);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_TRUE(KeyWaiting()) << "testing must not take the key";
  EXPECT_EQ(TakeKey(), 0x0D);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(Keys, ExtendedKeyGivesZeroThenItsScanCode) {
  machine.Keyboard().Push(0x4800);  // up arrow
  EXPECT_EQ(TakeKey(), 0);
  // The first TakeKey empties the buffer of the word, so the scan code is now kept by the
  // run-time, and KeyWaiting must look there as well as in the buffer.
  EXPECT_TRUE(machine.Keyboard().Empty());
  EXPECT_TRUE(KeyWaiting()) << "the held scan code counts as a waiting key";
  EXPECT_EQ(TakeKey(), 0x48);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(Keys, HeldCodeComesBeforeTheBuffer) {
  machine.Keyboard().Push(0x4B00);
  machine.Keyboard().Push(0x1E61);
  EXPECT_EQ(TakeKey(), 0);
  EXPECT_EQ(TakeKey(), 0x4B);
  EXPECT_EQ(TakeKey(), 'a');
}

TEST_F(Keys, BufferHoldsFifteenWords) {
  // The sixteenth word is dropped and the older ones stay, so the last one kept is 0x1E61 + 14.
  for (int i = 0; i < 16; ++i) machine.Keyboard().Push(static_cast<uint16_t>(0x1E61 + i));
  EXPECT_EQ(machine.Keyboard().Contents().size(), 15u);
  EXPECT_EQ(machine.Keyboard().Contents().back(), 0x1E61 + 14);
}

// The grey Up of an enhanced keyboard is an extended key, as the arrow of
// the old one; F11, which the old one had not, is no key at all.
TEST_F(Keys, GreyKeysAreTheOldKeyboardsAndItsNewKeysNone) {
  machine.Keyboard().Push(0x8500);
  machine.Keyboard().Push(0x48E0);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(TakeKey(), 0);
  EXPECT_EQ(TakeKey(), 0x48);
  machine.Keyboard().Push(0x8500);
  // Here testing does remove something: a word that is no key leaves the buffer, so it cannot
  // stand before later keys.
  EXPECT_FALSE(KeyWaiting());
  EXPECT_TRUE(machine.Keyboard().Empty());
}

TEST_F(Keys, BreakEndsTheRunAtTheNextKeyTaken) {
  machine.Keyboard().Push(0x1E61);
  // The break comes after the key so that the test can see the buffered key thrown away.
  machine.RequestBreak();
  EXPECT_TRUE(KeyWaiting()) << "the zero word the BIOS puts for the break is a key waiting";
  // Caught by hand because EXPECT_THROW would not let the exit code be read.
  try {
    TakeKey();
    FAIL() << "TakeKey returned after a break";
  } catch (const vpc::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  EXPECT_EQ(machine.Keyboard().Contents(), std::vector<uint16_t>{0x0000})
      << "the key before the break is gone; the zero word is left, never read";
}

// A front end that, while the program waits for a key, sees Ctrl-Break
// pressed, or nothing at all.
struct BreakDuringTheWait : vpc::MachineObserver {
  bool pressBreak = false;
  int waits = 0;
  void OnKeyWait(vpc::Machine& m) override {
    ++waits;
    // The zero word that the break puts in the buffer is what lets the wait end.
    if (pressBreak) m.RequestBreak();
  }
};

TEST_F(Keys, BreakDuringAWaitForAKeyEndsTheWaitWithAZeroWord) {
  BreakDuringTheWait frontEnd;
  frontEnd.pressBreak = true;
  machine.AddObserver(&frontEnd);
  pc::Registers r{};
  r.ax = 0x0000;
  // Function 0 of interrupt 0x16 waits for a key. Called directly, it goes round the run-time, so
  // the break stays unanswered until TakeKey below.
  machine.Interrupt(0x16, r);
  EXPECT_EQ(r.ax, 0) << "as the BIOS leaves a zero word for Ctrl-Break";
  EXPECT_EQ(frontEnd.waits, 1);
  try {
    TakeKey();
    FAIL() << "TakeKey returned after a break";
  } catch (const vpc::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  EXPECT_EQ(frontEnd.waits, 1) << "the run-time found the break before waiting again";
}

TEST_F(Keys, AWaitForAKeyThatNothingCanEndIsAnError) {
  BreakDuringTheWait frontEnd;
  machine.AddObserver(&frontEnd);
  pc::Registers r{};
  r.ax = 0x0000;
  // With no key and no break from the observer the wait could go on for ever, so the machine
  // throws after asking it once.
  EXPECT_THROW(machine.Interrupt(0x16, r), std::runtime_error);
  EXPECT_EQ(frontEnd.waits, 1);
}

class Console : public OnVirtualPc {
 protected:
  // Must run before StartRunTime, which takes its text attribute from the cell under the cursor.
  // Characters lie at even offsets and attributes at odd ones: row 3, column 5 is cell 245, so its
  // attribute is at 491.
  void PlaceCursor(int row, int column, uint8_t attribute) {
    pc::Registers r{};
    r.ax = 0x0200;
    r.dx = pc::Word(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
    machine.Interrupt(0x10, r);
    machine.RealMemory().Write(0xB800, static_cast<uint16_t>((row * 80 + column) * 2 + 1), attribute);
  }
};

TEST_F(Console, WritesAtTheCursorWithTheStartingAttributeLessBlink) {
  PlaceCursor(3, 5, 0x9E);  // blinking yellow on blue
  StartRunTime();
  WriteConsoleLine("Hi");
  EXPECT_EQ(machine.Text().At(3, 5).character, 'H');
  EXPECT_EQ(machine.Text().At(3, 6).character, 'i');
  // Bit 7 is blink, and clearing it turns 0x9E into 0x1E.
  EXPECT_EQ(machine.Text().At(3, 5).attribute, 0x1E);
  EXPECT_EQ(machine.Text().At(3, 6).attribute, 0x1E);
  EXPECT_EQ(machine.Text().CursorRow(), 4);
  EXPECT_EQ(machine.Text().CursorColumn(), 0);
}

TEST_F(Console, EmptyLineOnlyMovesTheCursor) {
  PlaceCursor(0, 0, 0x07);
  StartRunTime();
  WriteConsoleLine("");
  // The prompt was on the screen before the start and must come through unharmed.
  EXPECT_EQ(machine.Text().Row(0), "C:\\>LOADER");
  EXPECT_EQ(machine.Text().CursorRow(), 1);
}

TEST_F(Console, LineFeedOnTheBottomRowScrollsUp) {
  PlaceCursor(24, 0, 0x07);
  StartRunTime();
  // The text goes on row 24 first; the line end then scrolls it to row 23 and leaves the cursor on
  // a blank bottom row.
  WriteConsoleLine("bottom");
  EXPECT_EQ(machine.Text().Row(0), "") << "the prompt scrolled off the top";
  EXPECT_EQ(machine.Text().Row(23), "bottom");
  EXPECT_EQ(machine.Text().Row(24), "");
  EXPECT_EQ(machine.Text().At(24, 0).attribute, 0x07);
  EXPECT_EQ(machine.Text().CursorRow(), 24);
  EXPECT_EQ(machine.Text().CursorColumn(), 0);
}

TEST_F(Console, LongLineWrapsAtTheRightEdge) {
  PlaceCursor(1, 0, 0x07);
  StartRunTime();
  // 80 characters fill row 1, 5 go on row 2, and the line end moves to row 3.
  WriteConsoleLine(std::string(85, 'x').c_str());
  EXPECT_EQ(machine.Text().Row(1), std::string(80, 'x'));
  EXPECT_EQ(machine.Text().Row(2), std::string(5, 'x'));
  EXPECT_EQ(machine.Text().CursorRow(), 3);
}

TEST_F(Console, BreakEndsTheRunAtTheNextLineWritten) {
  StartRunTime();
  machine.RequestBreak();
  EXPECT_THROW(WriteConsoleLine("never"), vpc::ProgramExit);
  // The machine keeps the exit code as well as throwing, and the blank row below shows that the
  // break was found before any character was written.
  EXPECT_EQ(machine.ExitCode(), 255);
  EXPECT_EQ(machine.Text().Row(1), "");
}

class MemoryBlocks : public OnVirtualPc {};

TEST_F(MemoryBlocks, AllocatedBlocksDoNotOverlapAndReleaseFreesThem) {
  pc::MemoryBlock first = AllocateBlock(64000);
  pc::MemoryBlock second = AllocateBlock(64000);
  // Segments count units of 16 bytes, so 64000 bytes take 4000 of them, and a smaller distance
  // would mean an overlap.
  EXPECT_GE(second.segment - first.segment, 4000);
  EXPECT_EQ(machine.Blocks().BlocksInUse(), 2u);
  ReleaseBlock(first, 64000);
  ReleaseBlock(second, 64000);
  EXPECT_EQ(machine.Blocks().BlocksInUse(), 0u);
}

}  // namespace
