// The web page's keys, named as browsers name them, as a US keyboard's BIOS
// buffers them.
#include <gtest/gtest.h>

#include "web/dom_keys.h"

namespace {

using web::DomModifiers;

TEST(DomKeys, BrowserKeyCodesBecomeUsBiosWords) {
  struct Case {
    const char* code;
    DomModifiers modifiers;
    // The scan code is the high byte and the ASCII code the low one: KeyA gives 0x1E61, and Shift
    // changes only the low byte, to 0x41. Alt+Q has no character, so its low byte is 0.
    int word;  // -1: not buffered
  };
  // Filled by position: Shift, Control, Alt. The unbraced none rests on the struct's own defaults.
  const DomModifiers none, shift{true, false, false}, control{false, true, false}, alt{false, false, true};
  const Case cases[] = {
      {"KeyA", none, 0x1E61},
      {"KeyA", shift, 0x1E41},
      {"KeyZ", none, 0x2C7A},
      {"KeyQ", alt, 0x1000},
      {"KeyC", control, 0x2E03},
      {"Digit0", none, 0x0B30},
      {"Digit2", shift, 0x0340},
      {"Space", none, 0x3920},
      {"Enter", none, 0x1C0D},
      {"NumpadEnter", none, 0x1C0D},
      {"Escape", none, 0x011B},
      {"Backspace", none, 0x0E08},
      {"Tab", none, 0x0F09},
      {"ArrowUp", none, 0x4800},
      {"ArrowLeft", none, 0x4B00},
      {"End", none, 0x4F00},
      {"PageDown", none, 0x5100},
      {"Delete", none, 0x5300},
      {"F1", none, 0x3B00},
      {"F10", none, 0x4400},
      {"Slash", shift, 0x353F},
      {"Backquote", none, 0x2960},
      {"Quote", none, 0x2827},
      {"Backslash", none, 0x2B5C},
      // Not BIOS keys, or not what they seem.
      {"F11", none, -1},
      {"F0", none, -1},
      {"F1x", none, -1},
      {"Key", none, -1},
      {"Keya", none, -1},
      {"KeyAB", none, -1},
      {"Digit", none, -1},
      {"ShiftLeft", shift, -1},
      {"MetaLeft", none, -1},
      {"", none, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto press = web::DomKeyPress(c.code, c.modifiers);
    // The name lookup and the conversion to a word can each come back empty; both end as an empty
    // optional, so a -1 case does not tell which stage refused the key.
    auto word = press ? host::BiosKeyWord(*press) : std::nullopt;
    if (c.word < 0) {
      EXPECT_FALSE(word.has_value()) << std::hex << *word;
    } else {
      // Fatal, because the next line dereferences the optional.
      ASSERT_TRUE(word.has_value());
      EXPECT_EQ(*word, c.word) << std::hex << *word;
    }
  }
}

TEST(DomKeys, CtrlBreakAndCtrlCBreakButPlainKeysDoNot) {
  const DomModifiers none, control{false, true, false};
  EXPECT_TRUE(web::IsBreak("Pause", control));
  // Ctrl+C counts as a break and still has its own word, 0x2E03, in the table above.
  EXPECT_TRUE(web::IsBreak("KeyC", control));
  EXPECT_FALSE(web::IsBreak("KeyC", none));
  EXPECT_FALSE(web::IsBreak("Pause", none));
  EXPECT_FALSE(web::IsBreak("KeyV", control));
}

}  // namespace
