// How the terminal player draws in the terminal it finds: its colours, by
// the option, libchafa's database and terminfo; its characters, by the
// locale; and the closing text in the colours chosen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/terminal/ansi_text.h"
#include "host/terminal/terminal_database.h"
#include "host/terminal/terminal_drawing.h"
#include "vpc/memory.h"
#include "vpc/video.h"

namespace {

using C = host::TerminalColours;

TEST(TerminalDrawing, TheColoursAskedForTheRichestFoundOrNoneWhereTheDatabaseGivesNone) {
  struct Case {
    const char* terminal;
    C asked;
    host::TerminalFindings found;
    C colours;
    bool graphics, unicode;
  };
  const Case cases[] = {
      // By default: libchafa's richest, terminfo's fewer colours aside
      // (xterm's entry has 8, the terminals that take it have 256).
      {"tmux-256color", C::Richest, {C::Indexed256, 256, true}, C::Indexed256, true, true},
      {"xterm", C::Richest, {C::Indexed256, 8, true}, C::Indexed256, true, true},
      {"linux", C::Richest, {C::Indexed16, 8, true}, C::Indexed16, true, true},
      {"a terminal terminfo does not know",
       C::Richest,
       {C::Truecolor, std::nullopt, true},
       C::Truecolor,
       true,
       true},
      // A terminal terminfo gives no colours, or two: an old one, ASCII.
      {"vt100", C::Richest, {C::Indexed256, 0, true}, C::None, false, false},
      {"a monochrome one", C::Richest, {C::Truecolor, 2, true}, C::None, false, false},
      // Asked for: as asked, in symbols, whatever was found.
      {"vt100, 256 asked for", C::Indexed256, {C::Indexed256, 0, true}, C::Indexed256, false, true},
      {"vt100, none asked for", C::None, {C::Indexed256, 0, true}, C::None, false, false},
      {"tmux, truecolor asked for", C::Truecolor, {C::Indexed256, 256, true}, C::Truecolor, false, true},
      {"tmux, 8 asked for", C::Indexed8, {C::Truecolor, 256, true}, C::Indexed8, false, true},
      {"tmux, none asked for", C::None, {C::Truecolor, 256, true}, C::None, false, true},
      // A locale that is not UTF-8: ASCII, in colours all the same.
      {"tmux in the C locale", C::Richest, {C::Indexed256, 256, false}, C::Indexed256, true, false},
      {"vt100 in the C locale, 16 asked for",
       C::Indexed16,
       {C::Indexed256, 0, false},
       C::Indexed16,
       false,
       false},
  };
  for (const Case& c : cases) {
    host::TerminalDrawing drawing = host::ChooseDrawing(c.asked, c.found);
    EXPECT_EQ(drawing.colours, c.colours) << c.terminal;
    EXPECT_EQ(drawing.graphics, c.graphics) << c.terminal;
    EXPECT_EQ(drawing.unicode, c.unicode) << c.terminal;
  }
  EXPECT_EQ(host::DrawingName({C::None, false, false}), "ASCII without colours");
  EXPECT_EQ(host::DrawingName({C::Indexed256, false, true}), "256-colour symbols");
}

// The environment of one case, put back after it.
class Environment {
 public:
  Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* before = std::getenv(name);
      saved_.push_back({name, before ? std::optional<std::string>(before) : std::nullopt});
      if (value) {
        ::setenv(name, value, 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(TerminalDrawing, TerminfoGivesAVt100NoColours) {
  struct Case {
    const char* term;
    std::optional<int> colours;
  };
  const Case cases[] = {{"vt100", 0},
                        {"xterm-mono", 0},
                        {"linux", 8},
                        {"xterm-256color", 256},
                        {"no-such-terminal", std::nullopt}};
  for (const Case& c : cases) {
    Environment environment{{"TERM", c.term}};
    EXPECT_EQ(host::DatabaseColours(), c.colours) << c.term;
  }
}

TEST(TerminalDrawing, TheLocalesCharactersByTheFirstVariableSet) {
  struct Case {
    const char *all, *ctype, *lang;
    bool utf8;
  };
  const Case cases[] = {
      {nullptr, nullptr, "en_GB.UTF-8", true},
      {nullptr, nullptr, "de_DE.utf8", true},
      {nullptr, nullptr, nullptr, false},
      {"C", nullptr, "en_GB.UTF-8", false},
      {"", "C.UTF-8", "C", true},
      {nullptr, "POSIX", "en_GB.UTF-8", false},
      {nullptr, nullptr, "en_GB.ISO-8859-1", false},
  };
  for (const Case& c : cases) {
    Environment environment{{"LC_ALL", c.all}, {"LC_CTYPE", c.ctype}, {"LANG", c.lang}};
    EXPECT_EQ(host::LocaleIsUtf8(), c.utf8)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(TerminalDrawing, TextForAnAsciiTerminal) {
  EXPECT_EQ(host::AsciiOnly("paused at image 7, 0.100 s \u00b7 \u2190 \u2192 image"),
            "paused at image 7, 0.100 s - <- -> image");
  EXPECT_EQ(host::AsciiOnly("caf\u00e9 \u2603!"), "caf? ?!");
  EXPECT_EQ(host::AsciiOnly("a\x1b[31mb\x07"), "a[31mb");
  // A character cut short at the end is one unknown character.
  EXPECT_EQ(host::AsciiOnly("x\xe2\x86"), "x?");
}

// The closing text: a bright white line on blue over a grey line on black,
// the cursor below them.
TEST(TerminalDrawing, TheClosingTextInTheColoursChosen) {
  auto memory = std::make_unique<vpc::Memory>();
  auto put = [&](int row, const std::string& text, uint8_t attribute) {
    for (size_t column = 0; column < 80; ++column) {
      uint16_t offset = static_cast<uint16_t>((row * 80 + column) * 2);
      memory->Write(vpc::TextSegment, offset, column < text.size() ? text[column] : ' ');
      memory->Write(vpc::TextSegment, offset + 1, attribute);
    }
  };
  put(0, "Hello", 0x1F);
  put(1, "bye", 0x07);
  *memory->At(vpc::BiosCursorRow) = 2;
  vpc::TextScreen screen(*memory);
  std::string blank(75, ' ');
  struct Case {
    C colours;
    std::string text;
  };
  const Case cases[] = {
      {C::Indexed16, "\x1b[0;97;44mHello" + blank + "\x1b[0m\r\n\x1b[0;37;40mbye\x1b[0m\r\n"},
      {C::Truecolor, "\x1b[0;97;44mHello" + blank + "\x1b[0m\r\n\x1b[0;37;40mbye\x1b[0m\r\n"},
      {C::Indexed8, "\x1b[0;1;37;44mHello" + blank + "\x1b[0m\r\n\x1b[0;37;40mbye\x1b[0m\r\n"},
      // No colours: no escapes, and no blue background to keep.
      {C::None, "Hello\r\nbye\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::AnsiText(screen, c.colours), c.text) << static_cast<int>(c.colours);
  }
}

}  // namespace
