// The opening wipes, on a logo whose every row can be told apart.
#include <gtest/gtest.h>

#include <functional>

#include "display/display.h"
#include "effects/wipes.h"
#include "host/session/key_script.h"
#include "show/runtime.h"
#include "tests/virtual_pc_fixture.h"

namespace {

// Logo bytes run from 1 to 200, so 0xEE (238) cannot be taken for a logo row.
constexpr uint8_t Untouched = 0xEE;

// A machine in graphics mode with the test logo loaded and the screen
// filled with a marker, ready for the wipes.
class WipeBench {
 public:
  WipeBench() {
    StartRunTime();
    SetGraphicsMode();
    logoFrame = AllocateBlock(FrameBytes);
    // Logo row r holds r + 1 in every byte.
    for (uint32_t i = 0; i < FrameBytes; ++i) {
      // The + 1 keeps 0 out of the logo, so a row of zeros reads as -1 in ShownRow and not as logo
      // row 0.
      machine.RealMemory().Write(logoFrame.segment, static_cast<uint16_t>(i),
                                 static_cast<uint8_t>(i / 320 + 1));
    }
    FillFrame(screen, FrameBytes, Untouched);
  }
  // The logo row that screen row y shows, Untouched if none, -1 if mixed.
  int ShownRow(int y) const {
    uint8_t first = machine.Screen()[y * 320];
    for (int x = 1; x < 320; ++x) {
      if (machine.Screen()[y * 320 + x] != first) return -1;
    }
    return first == Untouched ? Untouched : first - 1;
  }
  // A wipe takes one image for each pass, so the images counted across the call are its passes.
  uint32_t Passes(void (*wipe)(Frame)) {
    uint32_t before = machine.Images();
    wipe(logoFrame);
    return machine.Images() - before;
  }
  // Each key is an image number and a BIOS key word, scan code high and character low. Call this
  // once for a bench, before the wipes: the machine is given a plain pointer to the script, which
  // a second call would free.
  void Keys(std::vector<host::ScriptedKey> keys) {
    script = std::make_unique<host::KeyScript>(std::move(keys));
    machine.AddObserver(script.get());
    script->DeliverInitial(machine);
  }
  // The opening as the show runs it.
  uint32_t RunOpening() {
    uint32_t before = machine.Images();
    // Uninterrupted, the five wipes end at images 100, 300, 500, 600 and 700; the key tests aim at
    // a wipe by these bounds.
    WipeOpen(logoFrame);
    WipeLiftOut(logoFrame);
    WipeDropIn(logoFrame);
    WipeClose(logoFrame);
    WipeOpen(logoFrame);
    return machine.Images() - before;
  }

  vpc::Machine machine{testing_support::TestConfig()};
  // Lets the wipes, which are given only a Frame, reach this machine. Declared after machine so
  // that it is made later and undone first.
  vpc::ProcessWideBinding binding{machine};
  std::unique_ptr<host::KeyScript> script;
  Frame logoFrame{};
};

class Wipes : public ::testing::Test {
 protected:
  std::unique_ptr<WipeBench> bench = std::make_unique<WipeBench>();
  int ShownRow(int y) const { return bench->ShownRow(y); }
  uint32_t Passes(void (*wipe)(Frame)) { return bench->Passes(wipe); }
  Frame Logo() const { return bench->logoFrame; }
  void Keys(std::vector<host::ScriptedKey> keys) { bench->Keys(std::move(keys)); }
  uint32_t RunOpening() { return bench->RunOpening(); }
};

TEST_F(Wipes, WipeOpenRisesFromTheCentreLineToTheWholeLogo) {
  struct At41 : vpc::MachineObserver {
    explicit At41(WipeBench* t) : test(t) {}
    void OnImage(vpc::Machine&, uint32_t image) override {
      if (image != 41) return;  // shows what passes 1 to 40 drew
      for (int y = 0; y < 200; ++y) rows[y] = test->ShownRow(y);
    }
    WipeBench* test;
    int rows[200] = {};
  } probe(bench.get());
  bench->machine.AddObserver(&probe);
  EXPECT_EQ(Passes(WipeOpen), 100u);
  for (int y = 0; y < 200; ++y) {
    // Each pass moves the two halves one row further from the centre. After 40, rows 60 to 99 show
    // logo rows 0 to 39 and rows 100 to 139 show 160 to 199.
    int expected = y < 60 || y >= 140 ? Untouched : y < 100 ? y - 60 : y + 60;
    EXPECT_EQ(probe.rows[y], expected) << "screen row " << y << " after 40 passes";
    EXPECT_EQ(ShownRow(y), y) << "screen row " << y << " at the end";
  }
}

TEST_F(Wipes, CompleteWipesLeaveTheScreenAsTheShowRelies) {
  struct Case {
    const char* name;
    void (*wipe)(Frame);
    uint32_t passes;
    std::function<int(int)> rowShown;  // logo row on screen row y afterwards
  };
  const Case cases[] = {
      {"WipeDropIn", WipeDropIn, 200, [](int y) { return y; }},
      {"WipeLiftOut", WipeLiftOut, 200, [](int) { return 199; }},
      {"WipeOpen", WipeOpen, 100, [](int y) { return y; }},
      // Rows 0 and 199 keep what they showed before: the logo from the
      // WipeOpen run just before.
      {"WipeClose", WipeClose, 100, [](int y) { return y == 0 || y == 199 ? y
                                                       : y < 100          ? 0
                                                                          : 199; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old bench goes before the new one is built, because its binding is process-wide;
    // assigning alone would have both alive for a moment.
    bench.reset();
    bench = std::make_unique<WipeBench>();
    if (c.wipe == WipeClose) WipeOpen(Logo());
    EXPECT_EQ(Passes(c.wipe), c.passes);
    for (int y = 0; y < 200; ++y) ASSERT_EQ(ShownRow(y), c.rowShown(y)) << "screen row " << y;
  }
}

TEST_F(Wipes, WipeCloseNeverWritesRowsZeroAnd199) {
  WipeClose(Logo());
  EXPECT_EQ(ShownRow(0), Untouched);
  EXPECT_EQ(ShownRow(199), Untouched);
  EXPECT_EQ(ShownRow(1), 0);
  EXPECT_EQ(ShownRow(198), 199);
}

TEST_F(Wipes, KeysEndOnlyTheWipeTheyFallIn) {
  struct Case {
    const char* what;
    std::vector<host::ScriptedKey> keys;
    uint32_t images;
  };
  // A key ends the wipe running at its image, and one still waiting ends the next wipe after a
  // single pass. Two keys at 150 stop WipeLiftOut 50 passes in and WipeDropIn after 1, and the
  // last two run whole: 351 images. An arrow has character 0 and is read as two codes, so one
  // press ends two wipes.
  const Case cases[] = {
      {"no key", {}, 700},
      {"a key in the first WipeOpen", {{50, 0x1C0D}}, 50 + 200 + 200 + 100 + 100},
      {"a key before the start ends the first wipe after one frame", {{0, 0x3920}}, 1 + 600},
      {"two keys in WipeLiftOut end it and the next wipe",
       {{150, 0x1C0D}, {150, 0x011B}},
       100 + 50 + 1 + 100 + 100},
      {"an arrow's second code ends the next wipe after its first frame",
       {{50, 0x4800}},
       50 + 1 + 200 + 100 + 100},
      {"a key in WipeClose", {{520, 0x1E61}}, 520 + 100},
      {"a key at the last pass of the last wipe", {{700, 0x1C0D}}, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bench.reset();
    bench = std::make_unique<WipeBench>();
    Keys(c.keys);
    EXPECT_EQ(RunOpening(), c.images);
    EXPECT_FALSE(KeyWaiting()) << "every key is taken by the wipe it ends";
  }
}

TEST_F(Wipes, ArrowDuringTheLastWipeLeavesItsSecondCodeWaiting) {
  // Image 650 is 50 passes into the last WipeOpen, which takes the arrow's first code. The second
  // is held outside the machine's keyboard buffer, so KeyWaiting is true while that buffer is
  // empty.
  Keys({{650, 0x4D00}});
  EXPECT_EQ(RunOpening(), 650u);
  EXPECT_TRUE(KeyWaiting()) << "the held scan code waits for the main act";
  EXPECT_TRUE(bench->machine.Keyboard().Empty());
}

TEST_F(Wipes, AnInterruptedDropInLeavesItsRowAtTheTopThroughTheClose) {
  // WipeDropIn cut short after pass 30: screen row 0 shows logo row 170.
  Keys({{330, 0x1C0D}});
  // Image 330 is 100 + 200 + 30. The logo drops in bottom row first, so after pass p the top
  // screen row shows logo row 200 - p, which gives 170.
  WipeOpen(Logo());
  WipeLiftOut(Logo());
  WipeDropIn(Logo());
  ASSERT_EQ(ShownRow(0), 170);
  WipeClose(Logo());
  EXPECT_EQ(ShownRow(0), 170);
  EXPECT_EQ(ShownRow(1), 0);
}

TEST_F(Wipes, LiftOutHidesTheRemainsOfAnInterruptedWipe) {
  Keys({{40, 0x1C0D}});
  WipeOpen(Logo());  // ends after pass 40
  struct FirstLiftOutImage : vpc::MachineObserver {
    explicit FirstLiftOutImage(WipeBench* t) : test(t) {}
    void OnImage(vpc::Machine&, uint32_t image) override {
      // A pass's drawing is seen one image later: WipeOpen used 40, WipeLiftOut's first pass is
      // 41, and 42 shows what it drew.
      if (image == 42) row0 = test->ShownRow(0);  // after WipeLiftOut's first pass
    }
    WipeBench* test;
    // ShownRow cannot return -2, so the test fails if image 42 never comes.
    int row0 = -2;
  } probe(bench.get());
  bench->machine.AddObserver(&probe);
  WipeLiftOut(Logo());
  EXPECT_EQ(probe.row0, 0) << "the first pass copies the whole logo";
}

}  // namespace
