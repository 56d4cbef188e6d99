// The runner's options: what they accept and how they refuse bad values.
#include <gtest/gtest.h>

#include "host/cli/options.h"
#include "host/record/record_name.h"

namespace {

host::ParseResult Parse(std::vector<std::string> arguments) { return host::ParseOptions(arguments); }

TEST(Options, AcceptsEveryOptionOfTheHeadlessRunner) {
  auto parsed = Parse({"--headless", "--clock", "23:59:59.99", "--keys", "350:enter,0:0x4800,12:ESC",
                       "--memory=100", "--trace", "t.txt", "--shot", "101:a.png", "--shot", "5:b.png"});
  ASSERT_EQ(parsed.error, "");
  const host::Options& o = parsed.options;
  EXPECT_TRUE(o.headless);
  ASSERT_TRUE(o.clock);
  EXPECT_EQ(o.clock->hours, 23);
  EXPECT_EQ(o.clock->hundredths, 99);
  ASSERT_EQ(o.keys.size(), 3u);
  EXPECT_EQ(o.keys[0].image, 350u);
  EXPECT_EQ(o.keys[0].word, 0x1C0D);
  EXPECT_EQ(o.keys[1].word, 0x4800);
  EXPECT_EQ(o.keys[2].word, 0x011B);
  EXPECT_EQ(o.memoryKb, 100u);
  EXPECT_EQ(o.tracePath, "t.txt");
  ASSERT_EQ(o.shots.size(), 2u);
  EXPECT_EQ(o.shots[1].image, 5u);
  EXPECT_EQ(o.shots[1].path, "b.png");
}

TEST(Options, KeyNamesAndWords) {
  struct Case {
    const char* text;
    int word;  // -1: refused
  };
  const Case cases[] = {
      {"esc", 0x011B},  {"enter", 0x1C0D}, {"space", 0x3920}, {"a", 0x1E61},      {"up", 0x4800},
      {"down", 0x5000}, {"left", 0x4B00},  {"right", 0x4D00}, {"0x3b00", 0x3B00}, {"0X1C0D", 0x1C0D},
      {"0x12345", -1},  {"0x12", -1},      {"b", -1},         {"", -1},           {"0xzzzz", -1},
  };
  for (const Case& c : cases) {
    auto word = host::ParseKeyWord(c.text);
    if (c.word < 0) {
      EXPECT_FALSE(word) << c.text;
    } else {
      EXPECT_EQ(word.value_or(0), c.word) << c.text;
    }
  }
}

TEST(Options, RefusesBadValuesNamingThem) {
  struct Case {
    std::vector<std::string> arguments;
    const char* named;  // the message must quote this
  };
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--clock", "24:00:00.00"}, "24:00:00.00"},
      {{"--clock", "12:60:00.00"}, "12:60:00.00"},
      {{"--clock", "1:02:03.04"}, "1:02:03.04"},
      {{"--clock", "12:34:56"}, "12:34:56"},
      {{"--keys", "350"}, "350"},
      {{"--keys", "x:enter"}, "x:enter"},
      {{"--keys", "5:bogus"}, "5:bogus"},
      {{"--keys", "5:enter,"}, "5:enter,"},
      {{"--keys", "-1:enter"}, "-1:enter"},
      {{"--memory", "lots"}, "lots"},
      {{"--memory", "-5"}, "-5"},
      {{"--memory", "9999"}, "9999"},
      {{"--shot", "0:a.png"}, "0:a.png"},
      {{"--shot", "a.png"}, "a.png"},
      {{"--shot", "7:"}, "7:"},
      {{"--trace"}, "--trace"},
      {{"--headless=yes"}, "--headless=yes"},
      // Seconds are digits with an optional fraction, as every other number.
      {{"--linger", "+5"}, "+5"},
      {{"--linger", " 5"}, " 5"},
      {{"--linger", "0x10"}, "0x10"},
      {{"--linger", "1e3"}, "1e3"},
      {{"--linger", "inf"}, "inf"},
      {{"--linger", ".5"}, ".5"},
      {{"--linger", "5."}, "5."},
      {{"--linger", "86400.5"}, "86400.5"},
      // A value forgotten: the next option is not taken for it.
      {{"--trace", "--headless"}, "--headless"},
      {{"--record", "--trace", "t"}, "--trace"},
      {{"--shot", "-h"}, "-h"},
  };
  for (const Case& c : cases) {
    auto parsed = Parse(c.arguments);
    EXPECT_NE(parsed.error.find(c.named), std::string::npos) << c.named << ": " << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line";
  }
}

// A recording's format follows its name's ending, in any case.
TEST(Options, ARecordingsFormatFollowsItsEndingInAnyCase) {
  struct Case {
    const char* path;
    std::optional<host::RecordFormat> format;  // none: refused
  };
  const Case cases[] = {
      {"show.mp4", host::RecordFormat::Mp4},
      {"SHOW.MP4", host::RecordFormat::Mp4},
      {"a/b.Mp4", host::RecordFormat::Mp4},
      {"show.gif", host::RecordFormat::Gif},
      {"show.Gif", host::RecordFormat::Gif},
      {"SHOW.GIF", host::RecordFormat::Gif},
      {"show.mp4.bak", std::nullopt},
      {"showmp4", std::nullopt},
      {"show.avi", std::nullopt},
      {"MP4", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<host::RecordFormat> format = host::RecordFormatOf(c.path, error);
    EXPECT_EQ(format, c.format) << c.path;
    EXPECT_EQ(error.empty(), c.format.has_value()) << c.path << ": " << error;
  }
}

// One rule: what only the window does is refused by a run without it, as
// --hold is by a headless run; --square-pixels, which also shapes the
// recordings, and --hold in the terminal are taken.
TEST(Options, TheWindowsOptionsAreRefusedWithoutTheWindow) {
  const std::vector<std::string> windowOnly[] = {
      {"--scale", "3"}, {"--fullscreen"}, {"--pacing", "host"}, {"--pacing=vga"}, {"--linger", "0"}};
  for (const auto& option : windowOnly) {
    std::string name = option[0].substr(0, option[0].find('='));
    for (const char* frontEnd : {"--headless", "--terminal"}) {
      for (bool before : {true, false}) {
        std::vector<std::string> arguments = {frontEnd};
        arguments.insert(before ? arguments.begin() : arguments.end(), option.begin(), option.end());
        EXPECT_EQ(Parse(arguments).error, name + " needs the window, not " + frontEnd);
      }
    }
    auto windowed = Parse(option);
    EXPECT_EQ(windowed.error, "") << name;
    EXPECT_EQ(windowed.options.windowOnlyOption, name);
  }
  EXPECT_EQ(Parse({"--headless", "--hold", "5"}).error, "--hold needs the window, not --headless");
  const std::vector<std::string> taken[] = {
      {"--headless", "--square-pixels"}, {"--terminal", "--square-pixels"}, {"--terminal", "--hold", "5"}};
  for (const auto& arguments : taken) {
    auto parsed = Parse(arguments);
    EXPECT_EQ(parsed.error, "") << arguments[1];
    EXPECT_EQ(parsed.options.windowOnlyOption, "") << arguments[1];
  }
  EXPECT_EQ(Parse({"--scale", "2", "--linger", "1"}).options.windowOnlyOption, "--scale")
      << "the first one given";
}

TEST(Options, LingerTakesSecondsWithAFraction) {
  const std::pair<const char*, double> cases[] = {{"0", 0}, {"2.5", 2.5}, {"007", 7}, {"86400", 86400}};
  for (const auto& [text, seconds] : cases) {
    auto parsed = Parse({"--linger", text});
    ASSERT_EQ(parsed.error, "") << text;
    EXPECT_EQ(parsed.options.lingerSeconds.value_or(-1), seconds) << text;
  }
}

TEST(Options, AValueGivenWithEqualsMayLookLikeAnOption) {
  auto parsed = Parse({"--headless", "--trace=--headless"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.tracePath, "--headless");
}

// A value that would break the line or talk to the terminal is shown
// escaped; printable text, UTF-8 included, as it is.
TEST(Options, ErrorsQuoteValuesOnOneLineWithControlsEscaped) {
  struct Case {
    std::string value;
    std::string quoted;
  };
  const Case cases[] = {
      {"99", "'99'"},
      {"a\nb", "'a\\nb'"},
      {"12:00\n", "'12:00\\n'"},
      {"\x1b[31mred", "'\\x1b[31mred'"},
      {"tab\there\r", "'tab\\there\\r'"},
      {"caf\xc3\xa9 \xe2\x82\xac", "'caf\xc3\xa9 \xe2\x82\xac'"},
      {"\xff\xc3", "'\\xff\\xc3'"},
      {"\xc2\x9b"
       "1m",
       "'\\xc2\\x9b1m'"},
      {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},
      {"\x7f", "'\\x7f'"},
  };
  for (const Case& c : cases) {
    for (const char* option : {"--clock", "--pacing", "--bogus"}) {
      auto parsed = std::string(option) == "--bogus" ? Parse({std::string("--bogus") + c.value})
                                                     : Parse({option, c.value});
      std::string expected = std::string(option) == "--bogus" ? "'--bogus" + c.quoted.substr(1) : c.quoted;
      EXPECT_NE(parsed.error.find(expected), std::string::npos)
          << option << " " << expected << ": " << parsed.error;
      for (unsigned char byte : parsed.error) EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << parsed.error;
    }
  }
  EXPECT_EQ(Parse({"--clock", "99"}).error, "bad --clock value '99': expected HH:MM:SS.hh (24 h)");
}

}  // namespace
