// The DAC ports, the retrace signal and the display layer's use of them.
#include <gtest/gtest.h>

#include "display/display.h"
#include "tests/virtual_pc_fixture.h"

namespace {

using testing_support::OnVirtualPc;

class DacPorts : public OnVirtualPc {};

TEST_F(DacPorts, ThreeDataWritesMakeOneEntryAndTheIndexAdvances) {
  machine.PortOut(0x3C8, 10);
  for (uint8_t v : {1, 2, 3, 4, 5, 6}) machine.PortOut(0x3C9, v);
  const auto& dac = machine.DacEntries();
  EXPECT_EQ(dac[30], 1);
  EXPECT_EQ(dac[31], 2);
  EXPECT_EQ(dac[32], 3);
  EXPECT_EQ(dac[33], 4);
  EXPECT_EQ(dac[35], 6);
  EXPECT_EQ(machine.PortIn(0x3C8), 12);
}

TEST_F(DacPorts, AnEntryChangesOnlyWithItsThirdChannel) {
  uint8_t before = machine.DacEntries()[5 * 3];
  machine.PortOut(0x3C8, 5);
  machine.PortOut(0x3C9, 33);
  machine.PortOut(0x3C9, 34);
  EXPECT_EQ(machine.DacEntries()[5 * 3], before);
  machine.PortOut(0x3C9, 35);
  EXPECT_EQ(machine.DacEntries()[5 * 3], 33);
}

TEST_F(DacPorts, ValuesAreMaskedToSixBits) {
  WriteDacEntry(200, 0xFF, 0x40, 0x7F);
  uint8_t r = 0, g = 0, b = 0;
  ReadDacEntry(200, r, g, b);
  EXPECT_EQ(r, 63);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 63);
}

TEST_F(DacPorts, ReadsWalkTheTableFromTheReadIndex) {
  WriteDacEntry(254, 1, 2, 3);
  WriteDacEntry(255, 4, 5, 6);
  WriteDacEntry(0, 7, 8, 9);
  machine.PortOut(0x3C7, 254);
  uint8_t seen[9];
  for (uint8_t& v : seen) v = machine.PortIn(0x3C9);
  const uint8_t expected[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // wraps from 255 to 0
  EXPECT_TRUE(std::equal(seen, seen + 9, expected));
}

// The DAC's version, by which a trace keeps the DAC's CRC, changes with
// every entry that takes another value and with every palette a mode
// switch loads; reads, an entry written with its own value and a mode
// switch's BIOS bytes leave the versions as they were.
TEST_F(DacPorts, TheVersionsChangeOnlyWithWhatTheyStandFor) {
  struct Case {
    const char* what;
    void (*act)();
    bool dacChanges, screenChanges;
  };
  const Case cases[] = {
      {"nothing", [] {}, false, false},
      {"an entry of another colour", [] { WriteDacEntry(7, 1, 2, 3); }, true, false},
      {"the same entry again", [] { WriteDacEntry(7, 1, 2, 3); }, false, false},
      {"an entry read",
       [] {
         uint8_t r = 0, g = 0, b = 0;
         ReadDacEntry(7, r, g, b);
       },
       false, false},
      {"two channels only",
       [] {
         pc::PortOut(0x3C8, 9);
         pc::PortOut(0x3C9, 20);
         pc::PortOut(0x3C9, 21);
       },
       false, false},
      {"the third one", [] { pc::PortOut(0x3C9, 22); }, true, false},
      {"text mode set again", [] { SetTextMode(); }, true, false},
      {"graphics mode", [] { SetGraphicsMode(); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t dac = machine.DacVersion(), screen = machine.ScreenVersion();
    c.act();
    EXPECT_EQ(machine.DacVersion() != dac, c.dacChanges);
    EXPECT_EQ(machine.ScreenVersion() != screen, c.screenChanges);
    EXPECT_EQ(machine.DacVersion(), machine.DacVersion()) << "asked again, nothing written";
  }
  vpc::Machine other{testing_support::TestConfig()};
  EXPECT_NE(other.DacVersion(), machine.DacVersion()) << "no two machines share a version";
}

TEST_F(DacPorts, WriteDacEntryChangesThePaletteNotTheScreen) {
  SetGraphicsMode();
  machine.RealMemory().Write(0xA000, 100, 7);
  WriteDacEntry(7, 10, 20, 30);
  EXPECT_EQ(machine.Screen()[100], 7);
  EXPECT_EQ(machine.DacEntries()[21], 10);
}

class Retrace : public OnVirtualPc {};

TEST_F(Retrace, EachWaitSeesExactlyOneNewRetrace) {
  EXPECT_EQ(machine.Images(), 0u);
  WaitRetrace();
  EXPECT_EQ(machine.Images(), 1u);
  WaitRetrace();
  EXPECT_EQ(machine.Images(), 2u) << "two waits in a row take one whole period";
  WaitRetrace();
  EXPECT_EQ(machine.Images(), 3u);
}

TEST_F(Retrace, AWaitStartedDuringARetraceWaitsForTheNextOne) {
  // One read outside a retrace moves time to the start of the next one:
  // retrace 1 has begun and is under way when the wait starts.
  ASSERT_EQ(machine.PortIn(0x3DA) & 0x08, 0);
  ASSERT_EQ(machine.Images(), 1u);
  WaitRetrace();
  EXPECT_EQ(machine.Images(), 2u);
}

TEST_F(Retrace, TheBitAlternatesWithEveryRead) {
  // Each read moves time to the next edge, so a polling loop never spins.
  bool first = (machine.PortIn(0x3DA) & 0x08) != 0;
  bool second = (machine.PortIn(0x3DA) & 0x08) != 0;
  bool third = (machine.PortIn(0x3DA) & 0x08) != 0;
  EXPECT_NE(first, second);
  EXPECT_EQ(first, third);
}

TEST_F(Retrace, ModeSwitchesLoadTheStandardPalettes) {
  SetGraphicsMode();
  const auto& dac = machine.DacEntries();
  auto entry = [&dac](int i) { return std::array<int, 3>{dac[i * 3], dac[i * 3 + 1], dac[i * 3 + 2]}; };
  EXPECT_EQ(entry(0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(entry(15), (std::array<int, 3>{63, 63, 63}));
  EXPECT_EQ(entry(31), (std::array<int, 3>{63, 63, 63}));
  EXPECT_EQ(entry(32), (std::array<int, 3>{0, 0, 63}));
  EXPECT_EQ(entry(40), (std::array<int, 3>{63, 0, 0}));
  EXPECT_EQ(entry(248), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(machine.Mode(), vpc::VideoMode::Graphics);
  WriteDacEntry(1, 63, 63, 63);
  SetTextMode();
  EXPECT_EQ(entry(1), (std::array<int, 3>{0, 0, 42}));
  EXPECT_EQ(entry(20), (std::array<int, 3>{42, 21, 0}));  // brown
  EXPECT_EQ(machine.Mode(), vpc::VideoMode::Text);
}

TEST_F(Retrace, GraphicsModeClearsTheScreen) {
  machine.RealMemory().Write(0xA000, 63999, 9);
  SetGraphicsMode();
  EXPECT_EQ(machine.Screen()[63999], 0);
}

}  // namespace
