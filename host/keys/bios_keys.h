// Host key presses as the BIOS of a US keyboard would put them into its
// buffer: scan code in the high byte, character code in the low byte, and
// character code 0 for the extended keys (arrows, F-keys, Home, End ...).
#pragma once

#include <cstdint>
#include <optional>

namespace host {

// The keys that have a BIOS scan code, by what they are rather than by any
// toolkit's numbering.
enum class Key {
  Letter,  // with the letter 'a' to 'z' in `character`
  Digit,   // '0' to '9'
  Symbol,  // one of - = [ ] ; ' ` \ , . /
  Space,
  Enter,
  Escape,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Function,  // F1 to F10 in `number`
};

struct KeyPress {
  Key key;
  char character = 0;
  int number = 0;
  bool shift = false;
  bool control = false;
  bool alt = false;
};

// The key word, or nothing for a key the BIOS would not buffer.
std::optional<uint16_t> BiosKeyWord(const KeyPress& press);

}  // namespace host
