// Browser key presses, named by KeyboardEvent.code (the key's place on the
// keyboard, whatever the layout), as the keys of a US keyboard BIOS.
#pragma once

#include <optional>
#include <string_view>

#include "host/keys/bios_keys.h"

namespace web {

struct DomModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
};

// The key, or nothing for one the BIOS would not know (modifiers alone,
// media keys, the numeric keypad's odd ones).
std::optional<host::KeyPress> DomKeyPress(std::string_view code, DomModifiers modifiers);

// Ctrl+Break, or Ctrl+C standing in for it (browsers call Break "Pause").
bool IsBreak(std::string_view code, DomModifiers modifiers);

}  // namespace web
