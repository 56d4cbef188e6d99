// Host key presses as a US keyboard's BIOS buffers them, and the words of
// the buffer as the virtual PC's BIOS gives them back to the program.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "host/keys/bios_keys.h"
#include "tests/virtual_pc_fixture.h"

namespace {

using host::Key;
using host::KeyPress;

TEST(BiosKeys, WordsOfAUsKeyboard) {
  struct Case {
    KeyPress press;
    int word;  // -1: not buffered
  };
  auto with = [](Key key, char c = 0, int n = 0, bool shift = false, bool control = false, bool alt = false) {
    KeyPress p{key};
    p.character = c;
    p.number = n;
    p.shift = shift;
    p.control = control;
    p.alt = alt;
    return p;
  };
  const Case cases[] = {
      {with(Key::Letter, 'a'), 0x1E61},
      {with(Key::Letter, 'a', 0, true), 0x1E41},
      {with(Key::Letter, 'c', 0, false, true), 0x2E03},  // Ctrl+C as a key: ETX
      {with(Key::Letter, 'x', 0, false, false, true), 0x2D00},
      {with(Key::Letter, 'q'), 0x1071},
      {with(Key::Letter, 'm'), 0x326D},
      {with(Key::Digit, '1'), 0x0231},
      {with(Key::Digit, '0'), 0x0B30},
      {with(Key::Digit, '2', 0, true), 0x0340},
      {with(Key::Symbol, '/', 0, true), 0x353F},
      {with(Key::Symbol, ';'), 0x273B},
      {with(Key::Space), 0x3920},
      {with(Key::Enter), 0x1C0D},
      {with(Key::Escape), 0x011B},
      {with(Key::Backspace), 0x0E08},
      {with(Key::Tab), 0x0F09},
      {with(Key::Up), 0x4800},
      {with(Key::Down), 0x5000},
      {with(Key::Left), 0x4B00},
      {with(Key::Right), 0x4D00},
      {with(Key::Home), 0x4700},
      {with(Key::End), 0x4F00},
      {with(Key::PageUp), 0x4900},
      {with(Key::PageDown), 0x5100},
      {with(Key::Insert), 0x5200},
      {with(Key::Delete), 0x5300},
      {with(Key::Function, 0, 1), 0x3B00},
      {with(Key::Function, 0, 10), 0x4400},
      {with(Key::Function, 0, 1, true), 0x5400},
      {with(Key::Function, 0, 11), -1},
      {with(Key::Letter, '!'), -1},
  };
  for (const Case& c : cases) {
    auto word = host::BiosKeyWord(c.press);
    if (c.word < 0) {
      EXPECT_FALSE(word.has_value());
    } else {
      EXPECT_EQ(word.value_or(0), c.word) << std::hex << c.word;
    }
  }
}

// INT 16h function `function` on the machine; the registers it leaves.
pc::Registers KeyboardCall(vpc::Machine& machine, uint8_t function) {
  pc::Registers r{};
  r.ax = pc::Word(function, 0);
  r.flags = 0;
  machine.Interrupt(0x16, r);
  return r;
}

bool Reported(const pc::Registers& r) { return (r.flags & pc::ZeroFlag) == 0; }

// The words an enhanced keyboard puts into the buffer, as an AT BIOS's
// functions give them: the standard ones (00h read, 01h check) as the old
// 84-key keyboard's or not at all, the enhanced ones (10h, 11h) as they are.
TEST(BiosKeyboard, TheStandardFunctionsGiveTheOldKeyboardsWordsAndTheEnhancedOnesEveryWord) {
  struct Case {
    const char* name;
    uint16_t word;
    int standard;  // what 00h and 01h give; -1: they throw it away
  };
  const Case cases[] = {
      {"a character", 0x1E61, 0x1E61},
      {"an extended key", 0x4800, 0x4800},
      {"the zero word of a break", 0x0000, 0x0000},
      {"grey Enter", 0xE00D, 0x1C0D},
      {"Ctrl+grey Enter", 0xE00A, 0x1C0A},
      {"grey slash", 0xE02F, 0x352F},
      {"grey Up", 0x48E0, 0x4800},
      {"grey Delete", 0x53E0, 0x5300},
      {"Alt+keypad 224, with no scan code", 0x00E0, 0x00E0},
      {"Alt+keypad 240, with no scan code", 0x00F0, 0x00F0},
      {"a key marked F0h (Alt+[)", 0x1AF0, -1},
      {"Ctrl+PgUp, the old keyboard's last scan code", 0x8400, 0x8400},
      {"F11", 0x8500, -1},
      {"F12", 0x8600, -1},
      {"Ctrl+Up", 0x8D00, -1},
      {"Alt+Up", 0x9800, -1},
      {"Alt+grey Enter", 0xA600, -1},
      {"a scan code above 84h with character E0h", 0x85E0, -1},
  };
  constexpr uint16_t Space = 0x3920;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vpc::Machine machine(testing_support::TestConfig());
    machine.Keyboard().Push(c.word);
    machine.Keyboard().Push(Space);
    pc::Registers check = KeyboardCall(machine, 0x01);
    ASSERT_TRUE(Reported(check));
    if (c.standard >= 0) {
      EXPECT_EQ(check.ax, c.standard) << std::hex << check.ax;
      EXPECT_EQ(machine.Keyboard().Contents(), (std::vector<uint16_t>{c.word, Space}))
          << "the check leaves the word as it is in the buffer";
    } else {
      EXPECT_EQ(check.ax, Space) << "the check reports the word after it";
      EXPECT_EQ(machine.Keyboard().Contents(), std::vector<uint16_t>{Space})
          << "and has taken the word thrown away out of the buffer";
    }

    vpc::Machine reading(testing_support::TestConfig());
    reading.Keyboard().Push(c.word);
    reading.Keyboard().Push(Space);
    EXPECT_EQ(KeyboardCall(reading, 0x00).ax, c.standard >= 0 ? c.standard : Space) << "read";
    if (c.standard >= 0) {
      EXPECT_EQ(KeyboardCall(reading, 0x00).ax, Space);
    }
    EXPECT_TRUE(reading.Keyboard().Empty());

    vpc::Machine enhanced(testing_support::TestConfig());
    enhanced.Keyboard().Push(c.word);
    check = KeyboardCall(enhanced, 0x11);
    EXPECT_TRUE(Reported(check));
    EXPECT_EQ(check.ax, c.word) << "enhanced check";
    EXPECT_EQ(KeyboardCall(enhanced, 0x10).ax, c.word) << "enhanced read";
    EXPECT_TRUE(enhanced.Keyboard().Empty());
  }
}

// A front end that gives a key when the program waits for one, or nothing.
struct KeyOnWait : vpc::MachineObserver {
  std::vector<uint16_t> words;
  int waits = 0;
  void OnKeyWait(vpc::Machine& machine) override {
    ++waits;
    for (uint16_t word : words) machine.Keyboard().Push(word);
    words.clear();
  }
};

TEST(BiosKeyboard, WordsThrownAwayAreNoKeyToCheckOrReadAndTheReadWaitsOn) {
  vpc::Machine machine(testing_support::TestConfig());
  machine.Keyboard().Push(0x8500);
  machine.Keyboard().Push(0x1AF0);
  EXPECT_FALSE(Reported(KeyboardCall(machine, 0x01)));
  EXPECT_TRUE(machine.Keyboard().Empty()) << "the check threw both away";

  KeyOnWait frontEnd;
  machine.AddObserver(&frontEnd);
  machine.Keyboard().Push(0x8600);
  frontEnd.words = {0x9800, 0x1C0D};
  EXPECT_EQ(KeyboardCall(machine, 0x00).ax, 0x1C0D) << "past F12 and Alt+Up, the read takes Enter";
  EXPECT_EQ(frontEnd.waits, 1) << "it waited once, when F12 was gone";
  EXPECT_THROW(KeyboardCall(machine, 0x00), std::runtime_error) << "a wait that no key can end";
  EXPECT_EQ(frontEnd.waits, 2);
}

// Ctrl-Break as the BIOS's keyboard interrupt takes it: whatever was in the
// buffer is gone, the zero word is there for the next key test, and the
// program's break flag (INT 1Bh's handler) and the BIOS's own are set.
TEST(BiosKeyboard, CtrlBreakLeavesOnlyTheZeroWordAndSetsBothBreakFlags) {
  struct BreakNotes : vpc::MachineObserver {
    std::vector<uint32_t> at;
    void OnBreak(vpc::Machine& machine) override {
      at.push_back(machine.Images());
      contents = machine.Keyboard().Contents();
    }
    std::vector<uint16_t> contents;
  };
  for (size_t keys : {size_t{0}, size_t{3}, vpc::KeyboardBuffer::Capacity}) {
    SCOPED_TRACE(std::to_string(keys) + " keys before the break");
    vpc::Machine machine(testing_support::TestConfig());
    BreakNotes notes;
    machine.AddObserver(&notes);
    for (size_t i = 0; i < keys; ++i) machine.Keyboard().Push(0x1E61);
    machine.RequestBreak();
    EXPECT_EQ(machine.Keyboard().Contents(), std::vector<uint16_t>{0x0000});
    EXPECT_EQ(notes.at, std::vector<uint32_t>{0}) << "the observers are told once, at image 0";
    EXPECT_EQ(notes.contents, std::vector<uint16_t>{0x0000}) << "once the BIOS has done its part";
    EXPECT_TRUE(machine.BreakRequested());
    EXPECT_EQ(*machine.RealMemory().At(vpc::BiosBreakFlag) & vpc::BreakFlagBit, vpc::BreakFlagBit);
    pc::Registers check = KeyboardCall(machine, 0x01);
    EXPECT_TRUE(Reported(check)) << "the zero word is a key to test";
    EXPECT_EQ(check.ax, 0x0000);
    EXPECT_EQ(KeyboardCall(machine, 0x00).ax, 0x0000);
    EXPECT_TRUE(machine.Keyboard().Empty());
    EXPECT_TRUE(machine.TakeBreak());
    EXPECT_FALSE(machine.TakeBreak()) << "taken once";
  }
}

}  // namespace
