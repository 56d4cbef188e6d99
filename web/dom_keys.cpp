/*
 * Turns a browser key code and its modifiers into a key press for the host. Letters, digits and
 * function keys are recognised by prefix, other codes by exact match in a table, and a code that
 * fits neither gives nullopt. The break test stands apart: DomKeyPress turns Ctrl+C into an
 * ordinary letter press, so a caller that wants the break must ask IsBreak first.
 */
#include "web/dom_keys.h"

namespace web {

namespace {

struct Named {
  std::string_view code;
  host::Key key;
  // Stays 0 except in the Symbol entries, which share one key value and differ only by this
  // character.
  char character = 0;
};

const Named NamedKeys[] = {
    {"Space", host::Key::Space},
    {"Enter", host::Key::Enter},
    {"NumpadEnter", host::Key::Enter},
    {"Escape", host::Key::Escape},
    {"Backspace", host::Key::Backspace},
    {"Tab", host::Key::Tab},
    {"ArrowUp", host::Key::Up},
    {"ArrowDown", host::Key::Down},
    {"ArrowLeft", host::Key::Left},
    {"ArrowRight", host::Key::Right},
    {"Home", host::Key::Home},
    {"End", host::Key::End},
    {"PageUp", host::Key::PageUp},
    {"PageDown", host::Key::PageDown},
    {"Insert", host::Key::Insert},
    {"Delete", host::Key::Delete},
    {"Minus", host::Key::Symbol, '-'},
    {"Equal", host::Key::Symbol, '='},
    {"BracketLeft", host::Key::Symbol, '['},
    {"BracketRight", host::Key::Symbol, ']'},
    {"Semicolon", host::Key::Symbol, ';'},
    {"Quote", host::Key::Symbol, '\''},
    {"Backquote", host::Key::Symbol, '`'},
    {"Backslash", host::Key::Symbol, '\\'},
    {"Comma", host::Key::Symbol, ','},
    {"Period", host::Key::Symbol, '.'},
    {"Slash", host::Key::Symbol, '/'},
};

}  // namespace

std::optional<host::KeyPress> DomKeyPress(std::string_view code, DomModifiers modifiers) {
  host::KeyPress press{host::Key::Space};
  press.shift = modifiers.shift;
  press.control = modifiers.control;
  press.alt = modifiers.alt;
  // What follows the prefix; empty both when the prefix does not match and when nothing follows
  // it.
  auto suffix = [&](std::string_view prefix) -> std::string_view {
    if (code.size() <= prefix.size() || code.substr(0, prefix.size()) != prefix) return {};
    return code.substr(prefix.size());
  };
  if (std::string_view letter = suffix("Key"); letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z') {
    press.key = host::Key::Letter;
    // "KeyA" gives 'a' even with Shift held, as Shift travels in its own flag.
    press.character = static_cast<char>(letter[0] - 'A' + 'a');
    return press;
  }
  if (std::string_view digit = suffix("Digit"); digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') {
    press.key = host::Key::Digit;
    press.character = digit[0];
    return press;
  }
  // "F12" reads as 1 * 10 + 2 = 12 and is refused below. No code in the table starts with F, so
  // returning early loses none.
  if (std::string_view number = suffix("F"); !number.empty() && number.size() <= 2) {
    int n = 0;
    for (char c : number) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 10) return std::nullopt;
    press.key = host::Key::Function;
    press.number = n;
    return press;
  }
  for (const Named& named : NamedKeys) {
    if (named.code == code) {
      press.key = named.key;
      press.character = named.character;
      return press;
    }
  }
  return std::nullopt;
}

bool IsBreak(std::string_view code, DomModifiers modifiers) {
  // Shift and Alt are not looked at, so Ctrl+Shift+C is a break too.
  return modifiers.control && (code == "Pause" || code == "KeyC");
}

}  // namespace web
