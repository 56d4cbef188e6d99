// Terminal bytes as BIOS key words.
#include <gtest/gtest.h>

#include "host/keys/terminal_keys.h"

namespace {

TEST(TerminalKeys, EscapeSequencesAndPlainBytes) {
  struct Case {
    std::string bytes;
    // A BIOS key word has the scan code in its high byte and the character in its low byte: 0x1E61
    // is scan code 0x1E with 'a', 0x61. Keys without a character, such as the arrows, have a low
    // byte of 0.
    std::vector<uint16_t> words;
    bool breakPressed;
  };
  const Case cases[] = {
      {"a", {0x1E61}, false},
      {"A", {0x1E41}, false},
      {"\r", {0x1C0D}, false},
      {"\x1b", {0x011B}, false},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}, false},
      {"\x1bOA", {0x4800}, false},
      {"\x1b[1;5C", {0x4D00}, false},
      {"\x1bOP\x1b[15~\x1b[21~", {0x3B00, 0x3F00, 0x4400}, false},
      {"\x1b[H\x1b[F\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {0x4700, 0x4F00, 0x4900, 0x5100, 0x5200, 0x5300}, false},
      {"\x1b[[A", {0x3B00}, false},
      {"\x03", {}, true},
      {"x\x03y", {0x2D78, 0x1579}, true},
      {"!", {0x0221}, false},
      {"?", {0x353F}, false},
      {"\x7f", {0x0E08}, false},
      {"\x1b[", {}, false},
  };
  for (const Case& c : cases) {
    host::DecodedKeys keys = host::DecodeTerminalKeys(c.bytes);
    EXPECT_EQ(keys.words, c.words) << testing::PrintToString(c.bytes);
    // Ctrl-C, byte 0x03, sets this flag and adds no word, and the bytes around it are still
    // decoded.
    EXPECT_EQ(keys.breakPressed, c.breakPressed) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
