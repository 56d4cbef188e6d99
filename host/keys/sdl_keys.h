// SDL's key symbols as the keys the BIOS knows, for the window.
#pragma once

#include <SDL.h>

#include <optional>

#include "host/keys/bios_keys.h"

namespace host {

// The key and its modifiers, or nothing for a key that has no BIOS scan code.
std::optional<KeyPress> KeyPressFromSdl(const SDL_Keysym& symbol);

}  // namespace host
