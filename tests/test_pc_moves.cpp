// The PC interface's memory moves on the virtual PC, against the model of
// the string instructions (pc_moves_cases.h); the same cases run under DOS
// in dos/moves_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/pc_moves_cases.h"
#include "tests/virtual_pc_fixture.h"

namespace {

std::string reported;

void Report(const char* line) {
  reported += line;
  reported += '\n';
}

using PcMoves = testing_support::OnVirtualPc;

constexpr uint16_t Screen = 0xA000, Frame = 0x2000;

// A write through the PC interface and whether it should change what the
// test looks at.
struct WriteCase {
  const char* what;
  std::function<void()> write;
  bool expected;
};

TEST_F(PcMoves, EveryMoveLeavesMemoryAsTheStringInstructionsWould) {
  reported.clear();
  uint16_t failures = 0;
  uint16_t cases = RunMoveCases(Report, failures);
  ASSERT_GT(cases, 800) << "the cases' two blocks could not be had";
  EXPECT_EQ(failures, 0) << reported;
}

// The screen's version, by which a trace keeps a screen's CRC, changes with
// every write through the PC interface that reaches the screen's 64000
// bytes, and with none that leaves them as they were.
TEST_F(PcMoves, TheScreensVersionChangesWithEveryWriteThatReachesTheScreen) {
  const WriteCase cases[] = {
      {"nothing", [] {}, false},
      {"a byte on it", [] { pc::WriteByte(Screen, 100, 7); }, true},
      {"its last byte", [] { pc::WriteByte(Screen, 63999, 7); }, true},
      {"a byte just past it", [] { pc::WriteByte(Screen, 64000, 7); }, false},
      {"a byte by another segment", [] { pc::WriteByte(0x9FFF, 0x20, 9); }, true},
      {"a byte elsewhere", [] { pc::WriteByte(Frame, 100, 7); }, false},
      {"a fill of a frame", [] { pc::FillWords(Frame, 0, 0x0505, 32000); }, false},
      {"a fill of the screen", [] { pc::FillWords(Screen, 0, 0x0505, 32000); }, true},
      {"the frame copied over the screen it equals", [] { pc::CopyWords(Frame, 0, Screen, 0, 32000); },
       false},
      {"a row copied over the same row", [] { pc::CopyBytes(Frame, 320, Screen, 320, 320); }, false},
      {"a sprite's row of another colour",
       [] {
         pc::WriteByte(Frame, 700, 9);
         pc::CopyNonZeroBytes(Frame, 640, Screen, 640, 320);
       },
       true},
      {"a row of another colour",
       [] {
         pc::WriteByte(Frame, 1000, 3);
         pc::CopyBytes(Frame, 960, Screen, 960, 320);
       },
       true},
      {"a copy that wraps its segment onto the screen's start",
       [] { pc::CopyBytes(Frame, 0, Screen, 0xFF00, 0x200); }, true},
      {"a copy from the screen to a frame", [] { pc::CopyBytes(Screen, 0, Frame, 0, 320); }, false},
      {"a byte on it through its bound segment", [] { pc::BoundSegment(Screen).Write(200, 7); }, true},
      {"a byte on it through a segment below it", [] { pc::BoundSegment(0x9800).Write(0x8010, 7); }, true},
      {"a byte on a frame through its bound segment", [] { pc::BoundSegment(Frame).Write(200, 7); }, false},
      {"a read through the screen's bound segment", [] { (void)pc::BoundSegment(Screen).Read(200); }, false},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t before = machine.ScreenVersion();
    c.write();
    EXPECT_EQ(machine.ScreenVersion() != before, c.expected) << "changes";
    ;
    EXPECT_EQ(machine.ScreenVersion(), machine.ScreenVersion()) << "asked again, nothing written";
  }
  // A bound segment past the megabyte's end wraps to its start, as a
  // single byte's offset does.
  pc::WriteByte(0x0000, 0x0005, 1);
  EXPECT_EQ(pc::BoundSegment(0xFFFF).Read(0x0015), 1);
  pc::BoundSegment(0xFFFF).Write(0x0016, 2);
  EXPECT_EQ(pc::ReadByte(0x0000, 0x0006), 2);
  // A byte written before another machine is bound is still this one's.
  uint64_t before = machine.ScreenVersion();
  pc::WriteByte(Screen, 5, 1);
  {
    vpc::Machine other{testing_support::TestConfig()};
    vpc::ProcessWideBinding otherBinding{other};
    EXPECT_NE(other.ScreenVersion(), before) << "no two machines share a version";
  }
  EXPECT_NE(machine.ScreenVersion(), before);
}

// A digest of the screen that the copies onto it keep: made by a whole
// frame's copy or set from outside, kept by a copy of a part, lost to any
// other write; a copy of the same bytes again changes nothing. The digest
// here weighs each byte by its place, so that a part's change counts.
uint32_t Weight(uint32_t place) { return place * 2654435761u + 1; }

uint32_t WeighedCopy(uint8_t* to, const uint8_t* from, uint32_t count) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < count; ++i) sum += (to[i] = from[i]) * Weight(i);
  return sum;
}

uint32_t WeighedPartCopy(uint32_t sum, uint8_t* to, const uint8_t* from, uint32_t count, uint32_t after) {
  uint32_t start = 64000 - after - count;
  for (uint32_t i = 0; i < count; ++i) {
    sum += (from[i] - to[i]) * Weight(start + i);
    to[i] = from[i];
  }
  return sum;
}

const vpc::Memory::ScreenDigester weighed{&WeighedCopy, &WeighedPartCopy};

TEST_F(PcMoves, TheScreensCopiesKeepItsDigestUntilAnyOtherWrite) {
  const WriteCase cases[] = {
      {"nothing", [] {}, true},
      {"the same frame copied again", [] { pc::CopyWords(Frame, 0, Screen, 0, 32000); }, true},
      {"a byte elsewhere", [] { pc::WriteByte(Frame, 100, 1); }, true},
      {"a row copied onto it", [] { pc::CopyBytes(0x3000, 0, Screen, 320, 320); }, true},
      {"two parts copied onto it",
       [] {
         pc::CopyBytes(0x3000, 5, Screen, 0, 7);
         pc::CopyBytes(0x3000, 0, Screen, 63000, 1000);
       },
       true},
      {"a part of it copied further back on it", [] { pc::CopyBytes(Screen, 400, Screen, 0, 320); }, true},
      {"a part of it copied onto itself further on", [] { pc::CopyBytes(Screen, 0, Screen, 100, 320); },
       false},
      {"a copy over its end", [] { pc::CopyBytes(0x3000, 0, Screen, 63990, 20); }, false},
      {"a byte on it", [] { pc::WriteByte(Screen, 100, 1); }, false},
      {"a byte on it through its bound segment", [] { pc::BoundSegment(Screen).Write(100, 1); }, false},
      {"a sprite's row",
       [] {
         pc::WriteByte(0x3000, 0, 9);
         pc::CopyNonZeroBytes(0x3000, 0, Screen, 0, 8);
       },
       false},
      {"a fill of it", [] { pc::FillWords(Screen, 0, 0x0101, 10); }, false},
      {"its bytes taken for writing", [this] { machine.RealMemory().At(vpc::Memory::ScreenStart)[0] = 1; },
       false},
  };
  for (uint16_t i = 0; i < 2000; ++i) pc::WriteByte(0x3000, i, static_cast<uint8_t>(i * 13 + 5));
  std::vector<uint8_t> scratch(64000);
  auto digestOfScreen = [&] { return WeighedCopy(scratch.data(), machine.Screen(), 64000); };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint16_t i = 0; i < 64000; ++i) pc::WriteByte(Frame, i, static_cast<uint8_t>(i * 7 + 3));
    machine.DigestScreenCopies(&weighed);
    (void)machine.ScreenVersion();   // watched: an unchanged copy is no write
    pc::WriteByte(Screen, 0, 0xEE);  // the copy then changes the screen
    EXPECT_FALSE(machine.ScreenDigest()) << "the screen written since any copy";
    pc::CopyBytes(0x3000, 0, Screen, 320, 320);
    EXPECT_FALSE(machine.ScreenDigest()) << "a part copied onto a screen without a digest";
    pc::CopyWords(Frame, 0, Screen, 0, 32000);
    ASSERT_EQ(machine.ScreenDigest(), digestOfScreen()) << "the whole copy's own digest";
    c.write();
    (void)machine.ScreenVersion();  // takes in the inline writes
    EXPECT_EQ(machine.ScreenDigest().has_value(), c.expected) << "keeps";
    if (c.expected) {
      EXPECT_EQ(machine.ScreenDigest(), digestOfScreen());
    } else {
      machine.SetScreenDigest(digestOfScreen());
      pc::CopyBytes(0x3000, 0, Screen, 640, 320);
      EXPECT_EQ(machine.ScreenDigest(), digestOfScreen()) << "kept from one set from outside";
    }
  }
  machine.DigestScreenCopies(nullptr);
  pc::WriteByte(Screen, 0, 0xEE);
  pc::CopyWords(Frame, 0, Screen, 0, 32000);
  EXPECT_FALSE(machine.ScreenDigest()) << "no digester, no digest";
}

}  // namespace
