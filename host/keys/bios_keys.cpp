/*
 * Turns one key press into the 16-bit word a BIOS would buffer, scan code above character.
 * Letters, digits, symbols and function keys get their scan code from a table or by arithmetic and
 * let the modifiers change the word; the other keys have fixed words, apart from Enter with Ctrl
 * and Tab with Shift. A press whose character or number is out of range gives nothing.
 */
#include "host/keys/bios_keys.h"

namespace host {

namespace {

uint16_t Word(uint8_t scan, uint8_t character) { return static_cast<uint16_t>(scan << 8 | character); }

// Takes only 'a' to 'z', since the letter is the table's index; the caller checks this first. Scan
// codes follow key positions, not the alphabet, hence a table.
uint8_t LetterScan(char letter) {
  static const uint8_t scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  return scans[letter - 'a'];
}

struct SymbolKey {
  char plain, shifted;
  uint8_t scan;
};
const SymbolKey Symbols[] = {
    {'-', '_', 0x0C}, {'=', '+', 0x0D},  {'[', '{', 0x1A}, {']', '}', 0x1B},
    {';', ':', 0x27}, {'\'', '"', 0x28}, {'`', '~', 0x29}, {'\\', '|', 0x2B},
    {',', '<', 0x33}, {'.', '>', 0x34},  {'/', '?', 0x35},
};

}  // namespace

std::optional<uint16_t> BiosKeyWord(const KeyPress& p) {
  switch (p.key) {
    case Key::Letter: {
      if (p.character < 'a' || p.character > 'z') return std::nullopt;
      uint8_t scan = LetterScan(p.character);
      // Alt is tested before Ctrl and Shift, so it wins when they are held together.
      if (p.alt) return Word(scan, 0);
      // Ctrl+A to Ctrl+Z give characters 1 to 26: Ctrl+C is 2E03h.
      if (p.control) return Word(scan, static_cast<uint8_t>(p.character - 'a' + 1));
      return Word(scan, static_cast<uint8_t>(p.shift ? p.character - 'a' + 'A' : p.character));
    }
    case Key::Digit: {
      if (p.character < '0' || p.character > '9') return std::nullopt;
      // The digit row runs 1 to 9 and then 0, so '1' is 02h, '9' is 0Ah and '0' comes last at 0Bh.
      uint8_t scan = p.character == '0' ? 0x0B : static_cast<uint8_t>(p.character - '1' + 2);
      if (p.alt) return Word(static_cast<uint8_t>(scan + 0x76), 0);  // Alt+1 is 78h
      // Indexed by the digit's value, so it starts with the character above 0, not the one above
      // 1.
      static const char shifted[] = ")!@#$%^&*(";
      return Word(scan, static_cast<uint8_t>(p.shift ? shifted[p.character - '0'] : p.character));
    }
    case Key::Symbol:
      for (const SymbolKey& s : Symbols) {
        // Matched by the unshifted character alone: a question mark must come in as '/' with shift
        // set.
        if (s.plain == p.character) return Word(s.scan, static_cast<uint8_t>(p.shift ? s.shifted : s.plain));
      }
      return std::nullopt;
    case Key::Space: return Word(0x39, ' ');
    case Key::Enter: return p.control ? Word(0x1C, 0x0A) : Word(0x1C, 0x0D);
    case Key::Escape: return Word(0x01, 0x1B);
    case Key::Backspace: return Word(0x0E, 0x08);
    case Key::Tab: return p.shift ? Word(0x0F, 0) : Word(0x0F, 0x09);
    case Key::Up: return Word(0x48, 0);
    case Key::Down: return Word(0x50, 0);
    case Key::Left: return Word(0x4B, 0);
    case Key::Right: return Word(0x4D, 0);
    case Key::Home: return Word(0x47, 0);
    case Key::End: return Word(0x4F, 0);
    case Key::PageUp: return Word(0x49, 0);
    case Key::PageDown: return Word(0x51, 0);
    case Key::Insert: return Word(0x52, 0);
    case Key::Delete: return Word(0x53, 0);
    case Key::Function: {
      if (p.number < 1 || p.number > 10) return std::nullopt;
      // F1 to F10: 3Bh to 44h; with Shift 54h, Ctrl 5Eh, Alt 68h onwards.
      uint8_t base = p.alt ? 0x68 : p.control ? 0x5E : p.shift ? 0x54 : 0x3B;
      // Shift+F3 is 54h + 3 - 1 = 56h, giving 5600h.
      return Word(static_cast<uint8_t>(base + p.number - 1), 0);
    }
  }
  return std::nullopt;
}

}  // namespace host
