// The runner's options: what they accept and how they refuse bad values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>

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
      {{"--headless=yes"}, "--headless takes no value, not 'yes'"},
      // What shapes a recording, without that recording: neither --record's
      // nor the window's.
      {{"--headless", "--record-scale", "2"}, "--record-scale needs --record"},
      {{"--terminal", "--crf", "20", "--record", "x.gif"}, "--crf needs an MP4 recording"},
      {{"--headless", "--crf", "20"}, "--crf needs an MP4 recording"},
      {{"--crf", "20", "--record-format", "gif"}, "--crf needs an MP4 recording"},
      {{"--hold", "5", "--headless"}, "--hold needs the window or the terminal"},
      {{"--scaling", "Sharp"}, "'Sharp'"},
      {{"--scaling", ""}, "''"},
      {{"--record-format", "avi"}, "'avi'"},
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

// A recording's format follows its name's ending, in any case; a name
// that ends in neither holds %d for a PNG sequence.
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
      // A % is only a character of a GIF's or an MP4's name.
      {"100%.gif", host::RecordFormat::Gif},
      {"%d.gif", host::RecordFormat::Gif},
      {"50%/show.mp4", host::RecordFormat::Mp4},
      {"frames/%05d.png", host::RecordFormat::PngSequence},
      {"frames/%x.png", std::nullopt},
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
  const std::vector<std::string> windowOnly[] = {{"--scale", "3"},         {"--fullscreen"},
                                                 {"--pacing", "host"},     {"--pacing=vga"},
                                                 {"--linger", "0"},        {"--screenshot-dir", "shots"},
                                                 {"--scaling", "integer"}, {"--record-format", "gif"}};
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
  EXPECT_EQ(Parse({"--headless", "--hold", "5"}).error,
            "--hold needs the window or the terminal, not --headless");
  const std::vector<std::string> taken[] = {
      {"--headless", "--square-pixels"},
      {"--terminal", "--square-pixels"},
      {"--terminal", "--hold", "5"},
      // What shapes a recording, with one to shape: the window's Ctrl+F12 or --record's.
      {"--crf", "20"},
      {"--record-scale", "3"},
      {"--headless", "--crf", "20", "--record", "x.MP4"}};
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

namespace {

std::vector<std::string> HelpLines() {
  std::vector<std::string> lines;
  std::stringstream text(host::UsageText());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// The help's paragraph of one option: its line and the lines that carry on
// its meaning, joined.
std::string HelpOf(const std::string& name) {
  std::vector<std::string> lines = HelpLines();
  const std::string synopsis = name == "--help" ? "  -h, --help" : "  " + name;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind(synopsis, 0) != 0 || (line.size() > synopsis.size() && line[synopsis.size()] != ' '))
      continue;
    std::string paragraph = line;
    while (i + 1 < lines.size() && lines[i + 1].rfind("      ", 0) == 0) paragraph += " " + lines[++i];
    return paragraph;
  }
  return "";
}

}  // namespace

// --help lists every option in its group with what it means, in lines that
// fit a terminal, and the defaults it tells are the parser's own.
TEST(Options, HelpGivesEveryOptionItsMeaningInItsGroup) {
  std::vector<std::string> lines = HelpLines();
  std::vector<std::string> headings;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 79u) << line;
    if (!line.empty() && line.back() == ':' && line[0] != ' ') headings.push_back(line);
  }
  EXPECT_EQ(headings, (std::vector<std::string>{"Running:", "The window:", "Recording:", "The machine:"}));
  std::vector<std::string> names = host::OptionNames();
  for (const std::string& name : names) {
    if (name == "-h") continue;
    std::string help = HelpOf(name);
    ASSERT_FALSE(help.empty()) << name << " is not in --help";
    // The meanings start at column 26.
    EXPECT_TRUE(help.size() > 26 && help[25] == ' ' && help[26] != ' ') << "a meaning for " << help;
  }
  const host::Options defaults;
  const std::pair<std::string, std::string> told[] = {
      {"--memory", "(default: " + std::to_string(defaults.memoryKb) + ")"},
      {"--crf", "(default: " + std::to_string(defaults.crf) + ","},
      {"--pacing", defaults.pacing == host::Pacing::Vga ? "(default: vga)" : "(default: host)"},
  };
  for (const auto& [name, text] : told) {
    std::string help = HelpOf(name);
    while (help.find("  ") != std::string::npos) help.replace(help.find("  "), 2, " ");
    EXPECT_NE(help.find(text), std::string::npos) << help;
  }
}

TEST(Options, VersionAndHelpAreFlags) {
  for (const char* flag : {"--version", "--help", "-h"}) {
    auto parsed = Parse({flag});
    ASSERT_EQ(parsed.error, "") << flag;
    EXPECT_EQ(parsed.options.version, std::string(flag) == "--version") << flag;
    EXPECT_EQ(parsed.options.help, std::string(flag) != "--version") << flag;
    EXPECT_NE(Parse({std::string(flag) + "=1"}).error, "") << flag;
  }
  auto parsed = Parse({"--screenshot-dir", "shots"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.screenshotDir, "shots");
  EXPECT_NE(Parse({"--screenshot-dir="}).error.find("--screenshot-dir"), std::string::npos);
}

// The bash completion offers exactly the options of the table, and the
// values of those that have a set of their own.
TEST(Options, TheBashCompletionOffersEveryOptionAndNoOther) {
  auto complete = [](const std::string& words) {
    std::string script =
        "source '" + std::string(LOADER_SOURCE_DIR) +
        "/packaging/loader.bash-completion'; COMP_WORDS=(loader " + words +
        "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _loader; printf '%s\\n' \"${COMPREPLY[@]}\"";
    std::string command = "bash -c '" + std::regex_replace(script, std::regex("'"), "'\\''") + "'";
    std::vector<std::string> offered;
    if (std::FILE* out = ::popen(command.c_str(), "r")) {
      char line[256];
      while (std::fgets(line, sizeof line, out) != nullptr) {
        std::string word(line);
        if (!word.empty() && word.back() == '\n') word.pop_back();
        if (!word.empty()) offered.push_back(word);
      }
      EXPECT_EQ(::pclose(out), 0);
    }
    std::sort(offered.begin(), offered.end());
    return offered;
  };
  std::vector<std::string> names = host::OptionNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(complete("''"), names);
  std::vector<std::string> record;
  for (const std::string& name : names) {
    if (name.rfind("--rec", 0) == 0) record.push_back(name);
  }
  EXPECT_EQ(complete("--headless --rec"), record);
  EXPECT_EQ(complete("--pacing ''"), (std::vector<std::string>{"host", "vga"}));
  EXPECT_EQ(complete("--scaling ''"), (std::vector<std::string>{"integer", "nearest", "sharp"}));
  EXPECT_EQ(complete("--record-format ''"), (std::vector<std::string>{"gif", "mp4", "png"}));
  EXPECT_EQ(complete("--clock ''"), std::vector<std::string>{}) << "a time of the user's own";
}
