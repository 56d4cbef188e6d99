// Host key presses as a US keyboard's BIOS buffers them.
#include <gtest/gtest.h>

#include "host/keys/bios_keys.h"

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

}  // namespace
