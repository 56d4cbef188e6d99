/*
 * Translates an SDL key symbol into a KeyPress, which BiosKeyWord can then turn into a key word.
 * The three modifier flags are taken from the symbol's modifier bits, whichever key it is; the key
 * itself is found by range for letters, digits and function keys, and by a switch for the rest.
 */
#include "host/keys/sdl_keys.h"

namespace host {

std::optional<KeyPress> KeyPressFromSdl(const SDL_Keysym& symbol) {
  // Space only fills the field, which has no default; each path that returns a key sets it again.
  KeyPress p{Key::Space};
  p.shift = (symbol.mod & KMOD_SHIFT) != 0;
  p.control = (symbol.mod & KMOD_CTRL) != 0;
  p.alt = (symbol.mod & KMOD_ALT) != 0;
  SDL_Keycode k = symbol.sym;
  if (k >= SDLK_a && k <= SDLK_z) {
    p.key = Key::Letter;
    // SDL's letter keycodes are the lower-case ASCII codes even with Shift held, so the cast gives
    // the 'a' to 'z' that Key::Letter expects.
    p.character = static_cast<char>(k);
  } else if (k >= SDLK_0 && k <= SDLK_9) {
    p.key = Key::Digit;
    p.character = static_cast<char>(k);
  } else if (k >= SDLK_F1 && k <= SDLK_F10) {
    p.key = Key::Function;
    p.number = static_cast<int>(k - SDLK_F1) + 1;
  } else {
    switch (k) {
      case SDLK_SPACE: p.key = Key::Space; break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: p.key = Key::Enter; break;
      case SDLK_ESCAPE: p.key = Key::Escape; break;
      case SDLK_BACKSPACE: p.key = Key::Backspace; break;
      case SDLK_TAB: p.key = Key::Tab; break;
      case SDLK_UP: p.key = Key::Up; break;
      case SDLK_DOWN: p.key = Key::Down; break;
      case SDLK_LEFT: p.key = Key::Left; break;
      case SDLK_RIGHT: p.key = Key::Right; break;
      case SDLK_HOME: p.key = Key::Home; break;
      case SDLK_END: p.key = Key::End; break;
      case SDLK_PAGEUP: p.key = Key::PageUp; break;
      case SDLK_PAGEDOWN: p.key = Key::PageDown; break;
      case SDLK_INSERT: p.key = Key::Insert; break;
      case SDLK_DELETE: p.key = Key::Delete; break;
      case SDLK_MINUS:
      case SDLK_EQUALS:
      case SDLK_LEFTBRACKET:
      case SDLK_RIGHTBRACKET:
      case SDLK_SEMICOLON:
      case SDLK_QUOTE:
      case SDLK_BACKQUOTE:
      case SDLK_BACKSLASH:
      case SDLK_COMMA:
      case SDLK_PERIOD:
      case SDLK_SLASH:
        p.key = Key::Symbol;
        // These keycodes are the ASCII codes of the unshifted characters, the form in which
        // BiosKeyWord looks symbols up.
        p.character = static_cast<char>(k);
        break;
      default: return std::nullopt;
    }
  }
  return p;
}

}  // namespace host
