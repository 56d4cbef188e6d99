// The runner's options: what they accept and how they refuse bad values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "host/cli/bash_completion.h"
#include "host/cli/config_file.h"
#include "host/cli/help_text.h"
#include "host/cli/key_help.h"
#include "host/cli/option_rows.h"
#include "host/cli/options.h"
#include "host/cli/page_address.h"
#include "host/keys/bios_keys.h"
#include "host/keys/sdl_keys.h"
#include "host/record/record_name.h"
#include "host/session/seek.h"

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
      {"esc", 0x011B},
      {"enter", 0x1C0D},
      {"space", 0x3920},
      {"a", 0x1E61},
      {"up", 0x4800},
      {"down", 0x5000},
      {"left", 0x4B00},
      {"right", 0x4D00},
      {"0x3b00", 0x3B00},
      {"0X1C0D", 0x1C0D},
      {"0x12345", -1},
      {"0x12", -1},
      {"bogus", -1},
      {"", -1},
      {"0xzzzz", -1},
      // Every key of the window by its name, with the modifiers the BIOS
      // gives words of their own.
      {"b", 0x3062},
      {"Z", 0x2C7A},
      {"shift+a", 0x1E41},
      {"ctrl+a", 0x1E01},
      {"alt+x", 0x2D00},
      {"1", 0x0231},
      {"0", 0x0B30},
      {"shift+1", 0x0221},
      {"alt+1", 0x7800},
      {"f1", 0x3B00},
      {"f10", 0x4400},
      {"shift+f1", 0x5400},
      {"ctrl+f1", 0x5E00},
      {"alt+f10", 0x7100},
      {"pageup", 0x4900},
      {"pagedown", 0x5100},
      {"home", 0x4700},
      {"end", 0x4F00},
      {"insert", 0x5200},
      {"delete", 0x5300},
      {"backspace", 0x0E08},
      {"tab", 0x0F09},
      {"shift+tab", 0x0F00},
      {"ctrl+enter", 0x1C0A},
      {"minus", 0x0C2D},
      {"shift+minus", 0x0C5F},
      {"comma", 0x332C},
      {"backslash", 0x2B5C},
      {"quote", 0x2827},
      {"slash", 0x352F},
      {"ctrl+shift+a", 0x1E01},
      {"shift+ctrl+a", 0x1E01},
      // Modifiers with no key, given twice, or a key the window has not.
      {"shift+", -1},
      {"shift", -1},
      {"shift+shift+a", -1},
      {"ctrl+", -1},
      {"f11", -1},
      {"f0", -1},
      {"meta+a", -1},
      {"-", -1},
      {"shift+0x1e41", -1},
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

// Each key that the window turns into a BIOS word has a name that --keys
// takes for that word: every key code that SDL has, as the window maps it.
TEST(Options, EveryKeyOfTheWindowHasANameForItsWord) {
  std::set<uint16_t> named;
  for (const host::KeyName& key : host::KeyNames()) {
    for (const char* modifier : {"", "shift+", "ctrl+", "alt+"}) {
      auto word = host::ParseKeyWord(std::string(modifier) + key.name);
      if (word) named.insert(*word);
    }
  }
  std::vector<SDL_Keycode> codes;
  for (SDL_Keycode code = 0; code < 128; ++code) codes.push_back(code);
  for (int scan = 0; scan < SDL_NUM_SCANCODES; ++scan) {
    codes.push_back(SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(scan)));
  }
  size_t mapped = 0;
  for (SDL_Keycode code : codes) {
    for (Uint16 modifiers : {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT}) {
      SDL_Keysym symbol{};
      symbol.sym = code;
      symbol.mod = modifiers;
      std::optional<host::KeyPress> press = host::KeyPressFromSdl(symbol);
      std::optional<uint16_t> word = press ? host::BiosKeyWord(*press) : std::nullopt;
      if (!word) continue;
      ++mapped;
      EXPECT_EQ(named.count(*word), 1u) << "key code " << code << " with modifiers " << modifiers
                                        << " gives 0x" << std::hex << *word << ", which no key name gives";
    }
  }
  EXPECT_GT(mapped, 200u);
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
      {{"--headless", "--preset", "fast"}, "--preset needs an MP4 recording"},
      {{"--preset", "fast", "--record-format", "png"}, "--preset needs an MP4 recording"},
      {{"--headless", "--record-aspect", "4:3", "--record", "x.mp4"}, "--record-aspect needs a GIF or PNG"},
      {{"--terminal", "--record-aspect", "4:3"}, "--record-aspect needs a GIF or PNG"},
      {{"--record-aspect", "4:3", "--square-pixels"}, "--record-aspect 4:3 and --square-pixels exclude"},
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

// Each kind of value reads its values into the option's field, the bounds
// included, and says what it expected in the words the loader has always
// used.
TEST(Options, EachKindOfValueTakesItsValuesAndSaysWhatItExpected) {
  struct Taken {
    std::vector<std::string> arguments;
    std::function<bool(const host::Options&)> holds;
  };
  const Taken taken[] = {
      {{"--pacing", "host"}, [](const host::Options& o) { return o.pacing == host::Pacing::Host; }},
      {{"--scaling=nearest"}, [](const host::Options& o) { return o.scaling == host::Scaling::Nearest; }},
      {{"--look", "crt"}, [](const host::Options& o) { return o.look == host::Look::Crt; }},
      {{"--record-format", "png"},
       [](const host::Options& o) { return o.windowRecordFormat == host::RecordFormat::PngSequence; }},
      {{"--scale", "1"}, [](const host::Options& o) { return o.scale == 1; }},
      {{"--scale", "16"}, [](const host::Options& o) { return o.scale == 16; }},
      {{"--record-scale", "8"}, [](const host::Options& o) { return o.recordScale == 8; }},
      {{"--crf", "0"}, [](const host::Options& o) { return o.crf == 0; }},
      {{"--crf", "051"}, [](const host::Options& o) { return o.crf == 51; }},
      // Unless asked: the faster preset that keeps the picture sharp, and the frame of the screen's pixels.
      {{"--record", "x.mp4"},
       [](const host::Options& o) {
         return o.preset == "veryfast" && o.recordAspect == host::CaptureAspect::Wide;
       }},
      {{"--preset", "ultrafast"}, [](const host::Options& o) { return o.preset == "ultrafast"; }},
      {{"--preset=veryslow"}, [](const host::Options& o) { return o.preset == "veryslow"; }},
      {{"--record-aspect", "4:3"},
       [](const host::Options& o) { return o.recordAspect == host::CaptureAspect::FourByThree; }},
      {{"--record-aspect", "16:10", "--square-pixels"},
       [](const host::Options& o) { return o.recordAspect == host::CaptureAspect::Wide && o.squarePixels; }},
      {{"--memory", "0"}, [](const host::Options& o) { return o.memoryKb == 0; }},
      {{"--memory", "544"}, [](const host::Options& o) { return o.memoryKb == 544; }},
      {{"--linger", "86400.0"}, [](const host::Options& o) { return o.lingerSeconds == 86400.0; }},
      {{"--hold", "4294967295"}, [](const host::Options& o) { return o.holdImage == 4294967295u; }},
      {{"--replay", "-"}, [](const host::Options& o) { return o.replayPath == "-"; }},
      {{"--screenshot-dir", "a b"}, [](const host::Options& o) { return o.screenshotDir == "a b"; }},
      {{"--clock", "00:00:00.00"}, [](const host::Options& o) { return o.clock && o.clock->hours == 0; }},
      // Keys and shots given again are added to those before.
      {{"--keys", "1:a", "--keys", "2:esc,3:enter"},
       [](const host::Options& o) { return o.keys.size() == 3 && o.keys[2].image == 3; }},
      // A Ctrl-Break at an image, among the keys.
      {{"--keys", "5:break,6:esc"},
       [](const host::Options& o) {
         return o.keys.size() == 2 && o.keys[0].ctrlBreak && o.keys[0].image == 5 && !o.keys[1].ctrlBreak;
       }},
      {{"--shot", "1:a:b.png"},
       [](const host::Options& o) { return o.shots.size() == 1 && o.shots[0].path == "a:b.png"; }},
      {{"--record-look"}, [](const host::Options& o) { return o.recordLook; }},
  };
  for (const Taken& t : taken) {
    auto parsed = Parse(t.arguments);
    ASSERT_EQ(parsed.error, "") << t.arguments[0];
    EXPECT_TRUE(t.holds(parsed.options)) << t.arguments[0];
  }
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"--pacing", "fast"}, "bad --pacing value 'fast': expected vga or host"},
      {{"--scaling", "round"}, "bad --scaling value 'round': expected sharp, integer or nearest"},
      {{"--look=tv"}, "bad --look value 'tv': expected plain or crt"},
      {{"--record-format", "MP4"}, "bad --record-format value 'MP4': expected mp4, gif or png"},
      {{"--scale", "0"}, "bad --scale value '0': expected 1 to 16"},
      {{"--scale", "17"}, "bad --scale value '17': expected 1 to 16"},
      {{"--record-scale", "9"}, "bad --record-scale value '9': expected 1 to 8"},
      {{"--crf", "52"}, "bad --crf value '52': expected 0 to 51"},
      {{"--preset", "placebo"},
       "bad --preset value 'placebo': expected ultrafast, superfast, veryfast, faster, fast, medium, slow, "
       "slower or veryslow"},
      {{"--preset", "Fast"},
       "bad --preset value 'Fast': expected ultrafast, superfast, veryfast, faster, fast, medium, slow, "
       "slower or veryslow"},
      {{"--record-aspect", "4x3"}, "bad --record-aspect value '4x3': expected 16:10 or 4:3"},
      {{"--memory", "545"}, "bad --memory value '545': expected 0 to 544 (KB)"},
      {{"--memory", "18446744073709551616"},
       "bad --memory value '18446744073709551616': expected 0 to 544 (KB)"},
      {{"--linger", "86400.01"}, "bad --linger value '86400.01': expected seconds from 0 to 86400"},
      {{"--hold", "0"}, "bad --hold value '0': expected an image number of 1 or more"},
      {{"--hold", "4294967296"}, "bad --hold value '4294967296': expected an image number of 1 or more"},
      {{"--shot", ":a.png"},
       "bad --shot value ':a.png': expected N:FILE with an image number N of 1 or more"},
      {{"--trace="}, "bad --trace value '': expected a file name"},
      {{"--replay="}, "bad --replay value '': expected a file name"},
      {{"--screenshot-dir="}, "bad --screenshot-dir value '': expected a folder"},
      {{"--clock", "12:00"}, "bad --clock value '12:00': expected HH:MM:SS.hh (24 h)"},
      {{"--keys", "5:bogus"},
       "bad --keys value '5:bogus': expected N:KEY,... with KEY 0xSSCC, a key name or break"},
      {{"--square-pixels=1"}, "option --square-pixels takes no value, not '1'"},
      {{"--crf"}, "option --crf needs a value"},
      {{"--crf", "-h"}, "option --crf needs a value, not the option '-h'"},
      {{"-h=1"}, "unknown option '-h=1' (see loader --help)"},
      {{"--bogus"}, "unknown option '--bogus' (see loader --help)"},
      // A mistyped option: the one it most likely meant.
      {{"--scal", "2"}, "unknown option '--scal' (did you mean --scale?)"},
      {{"--scalling", "sharp"}, "unknown option '--scalling' (did you mean --scaling?)"},
      {{"--hedless"}, "unknown option '--hedless' (did you mean --headless?)"},
      {{"--recrod=a.gif"}, "unknown option '--recrod=a.gif' (did you mean --record?)"},
      // A second value of an option that takes one would lose the first.
      {{"--record", "a.gif", "--record", "b.gif"}, "option --record is given twice; a run takes one"},
      {{"--clock", "12:00:00.00", "--clock=13:00:00.00"}, "option --clock is given twice; a run takes one"},
  };
  for (const auto& [arguments, error] : refused) EXPECT_EQ(Parse(arguments).error, error);
}

// The choice of scalings lists them as the window's F9 cycles them, from
// the default on: the page cycles the option's words.
TEST(Options, TheScalingsAreListedInTheOrderF9CyclesThem) {
  const auto& words = std::get<host::kinds::Choice>(host::FindOption("--scaling")->kind).words;
  host::Scaling scaling = host::Options().scaling;
  for (const std::string& word : words) {
    EXPECT_EQ(word, host::ScalingName(scaling));
    scaling = host::NextScaling(scaling);
  }
  EXPECT_EQ(scaling, host::Options().scaling) << "every scaling, once";
}

// The page's address: the options that the table gives the page, by their
// names without the dashes, read by the options' own parsers; the rest of
// the address is left alone.
TEST(Options, ThePagesParametersAreTheTablesOptions) {
  const std::pair<std::pair<const char*, const char*>, const char*> checks[] = {
      {{"clock", "25:00:00.00"}, "bad clock value '25:00:00.00': expected HH:MM:SS.hh (24 h)"},
      {{"keys", "10:nokey"},
       "bad keys value '10:nokey': expected N:KEY,... with KEY 0xSSCC, a key name or break"},
      {{"hold", "-3"}, "bad hold value '-3': expected an image number of 1 or more"},
      {{"memory", "545"}, "bad memory value '545': expected 0 to 544 (KB)"},
      {{"pacing", ""}, "bad pacing value '': expected vga or host"},
      {{"scaling", "round"}, "bad scaling value 'round': expected sharp, integer or nearest"},
      {{"look", "tv"}, "bad look value 'tv': expected plain or crt"},
      // A value keeps its own dashes.
      {{"clock", "--trace"}, "bad clock value '--trace': expected HH:MM:SS.hh (24 h)"},
      {{"clock", "12:34:56.78"}, ""},
      {{"scaling", "integer"}, ""},
      {{"look", "crt"}, ""},
      // A flag is given by being there, whatever its value.
      {{"square-pixels", "no"}, ""},
      // No option of the page's.
      {{"trace", ""}, ""},
      {{"record-format", "avi"}, ""},
      {{"headless", "x"}, ""},
      {{"debug", ""}, ""},
      {{"--clock", "x"}, ""},
      {{"clock=x", "x"}, ""},
      {{"h", ""}, ""},
  };
  for (const auto& [parameter, error] : checks) {
    EXPECT_EQ(host::CheckPageParameter(parameter.first, parameter.second), error) << parameter.first;
  }

  auto page = host::ParsePageAddress({{"clock", "12:34:56.78"},
                                      {"keys", "350:enter"},
                                      {"hold", "101"},
                                      {"memory", "100"},
                                      {"pacing", "host"},
                                      {"square-pixels", ""},
                                      {"scaling", "integer"},
                                      {"debug", ""},
                                      {"trace", "t.txt"},
                                      {"headless", ""},
                                      {"hold", "x"}});
  ASSERT_EQ(page.error, "");
  const host::Options& o = page.options;
  ASSERT_TRUE(o.clock);
  EXPECT_EQ(o.clock->minutes, 34);
  ASSERT_EQ(o.keys.size(), 1u);
  EXPECT_EQ(o.keys[0].word, 0x1C0D);
  EXPECT_EQ(o.holdImage, 101u) << "the first value";
  EXPECT_EQ(o.memoryKb, 100u);
  EXPECT_EQ(o.pacing, host::Pacing::Host);
  EXPECT_TRUE(o.squarePixels);
  EXPECT_EQ(o.scaling, host::Scaling::Sharp) << "the view is the page's";
  EXPECT_EQ(o.tracePath, "");
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(host::ParsePageAddress({}).error, "");
  EXPECT_EQ(host::ParsePageAddress({{"hold", "x"}, {"hold", "5"}}).error,
            "bad hold value 'x': expected an image number of 1 or more");
  EXPECT_EQ(host::ParsePageAddress({{"memory", "-h"}}).error,
            "bad memory value '-h': expected 0 to 544 (KB)");

  // The page checks each parameter before the program reads them all:
  // the two agree on every value.
  const char* values[] = {"", "0", "1", "101", "544", "545", "vga", "host", "12:00:00.00", "1:enter", "--x"};
  for (const host::OptionRow& row : host::OptionTable()) {
    if (row.page != host::OnThePage::Run) continue;
    for (const char* value : values) {
      std::string parameter = row.name.substr(2);
      EXPECT_EQ(host::CheckPageParameter(parameter, value),
                host::ParsePageAddress({{parameter, value}}).error)
          << parameter << "=" << value;
    }
  }

  using Words = std::vector<std::string>;
  EXPECT_EQ(host::PageParameterWords("scaling"), (Words{"sharp", "integer", "nearest"}));
  EXPECT_EQ(host::PageParameterWords("look"), (Words{"plain", "crt"}));
  EXPECT_EQ(host::PageParameterWords("record-format"), Words{}) << "no option of the page's";
  EXPECT_EQ(host::PageParameterWords("clock"), Words{});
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
      {"--headless", "--crf", "20", "--record", "x.MP4"},
      {"--preset", "slow"},
      {"--headless", "--preset", "slow", "--record", "x.mp4"},
      {"--record-aspect", "4:3"},
      {"--headless", "--record-aspect", "4:3", "--record", "x%d.png"}};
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
  EXPECT_EQ(headings, (std::vector<std::string>{
                          "Running:", "The window:", "Recording:", "The machine:", "Keys in the window:",
                          "Keys in the terminal:", "Keys on the web page:"}));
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

// After the options, --help tells each front end's keys; the moves of a
// paused show that it names in each are the moves those keys make, and
// none is left out.
TEST(Options, HelpTellsEachFrontEndsKeysAndThePausedMoves) {
  const std::map<std::string, uint16_t> words = {{"Right", 0x4D00},   {"Left", 0x4B00}, {"Page Down", 0x5100},
                                                 {"Page Up", 0x4900}, {"Home", 0x4700}, {"End", 0x4F00}};
  const std::string help = host::UsageText();
  size_t after = help.find("\nThe machine:\n");
  std::vector<std::string> titles;
  for (const host::KeySection& section : host::KeySections()) {
    titles.push_back(section.title);
    size_t at = help.find("\n" + section.title + ":\n");
    EXPECT_TRUE(at != std::string::npos && at > after) << section.title << ", after the options and in order";
    after = at;
    std::set<uint16_t> moves;
    for (const host::KeyRow& row : section.rows) {
      if (row.meaning.rfind("paused: ", 0) != 0) continue;
      std::stringstream keys(row.keys);
      for (std::string key; std::getline(keys >> std::ws, key, ',');) {
        ASSERT_EQ(words.count(key), 1u) << section.title << ": " << key;
        EXPECT_TRUE(host::PausedKeyMove(words.at(key))) << section.title << ": " << key;
        moves.insert(words.at(key));
      }
      EXPECT_NE(help.find(row.keys), std::string::npos);
    }
    EXPECT_EQ(moves.size(), words.size()) << section.title;
  }
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Keys in the window", "Keys in the terminal", "Keys on the web page"}));
  EXPECT_GT(help.find("\nExit status:"), after);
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

namespace {

// What a bash script prints, a line each, sorted.
std::vector<std::string> BashLines(const std::string& body) {
  std::string command = "bash -c '" + std::regex_replace(body, std::regex("'"), "'\\''") + "'";
  std::vector<std::string> lines;
  std::FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) {
    ADD_FAILURE() << "no bash";
    return lines;
  }
  char text[256];
  while (std::fgets(text, sizeof text, out) != nullptr) {
    std::string line(text);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  EXPECT_EQ(::pclose(out), 0) << body;
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

// The bash completion, as the build makes it from the table and bash runs
// it: every option and no other, a choice's words, files for a file and
// folders for a folder, as --name value and as --name=value.
TEST(Options, TheBashCompletionCompletesTheTablesOptionsAndValues) {
  const std::string dir = ::testing::TempDir() + "/completion";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/shots");
  std::ofstream(dir + "/replay.txt") << "";
  std::ofstream(dir + "/loader.bash") << host::BashCompletion();
  const std::string setUp = "cd '" + dir + "' && source loader.bash";
  EXPECT_EQ(BashLines(setUp + " && complete -p loader"),
            std::vector<std::string>{"complete -F _loader loader"});
  // The words of the command line as bash splits them, the last the one
  // completed.
  auto complete = [&](const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += " '" + word + "'";
    return BashLines(
        setUp + " && COMP_WORDS=(loader" + line +
        ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _loader && printf '%s\\n' \"${COMPREPLY[@]}\"");
  };
  using Words = std::vector<std::string>;
  Words names = host::OptionNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(complete({""}), names);
  EXPECT_EQ(complete({"-"}), names);
  Words record;
  for (const std::string& name : names) {
    if (name.rfind("--rec", 0) == 0) record.push_back(name);
  }
  EXPECT_EQ(complete({"--headless", "--rec"}), record);
  struct Case {
    Words words;
    Words offered;
  };
  const Case cases[] = {
      {{"--pacing", ""}, {"host", "vga"}},
      {{"--scaling", ""}, {"integer", "nearest", "sharp"}},
      {{"--scaling", "="}, {"integer", "nearest", "sharp"}},
      {{"--scaling", "=", "n"}, {"nearest"}},
      {{"--record-format", "g"}, {"gif"}},
      {{"--look", ""}, {"crt", "plain"}},
      {{"--trace", ""}, {"loader.bash", "replay.txt", "shots"}},
      {{"--replay", "=", "re"}, {"replay.txt"}},
      {{"--screenshot-dir", ""}, {"shots"}},
      // A value of the user's own: a time, a number, keys, an image and file.
      {{"--clock", ""}, {}},
      {{"--memory", "="}, {}},
      {{"--keys", "1"}, {}},
      {{"--shot", ""}, {}},
      // A flag takes no value, and what follows one is an option.
      {{"--headless", "="}, {}},
      {{"--headless", "--sq"}, {"--square-pixels"}},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& word : c.words) words += " [" + word + "]";
    EXPECT_EQ(complete(c.words), c.offered) << words;
  }
  // Every choice of the table, whichever it is.
  for (const host::OptionRow& row : host::OptionTable()) {
    const auto* choice = std::get_if<host::kinds::Choice>(&row.kind);
    if (choice == nullptr) continue;
    Words words = choice->words;
    std::sort(words.begin(), words.end());
    EXPECT_EQ(complete({row.name, ""}), words) << row.name;
  }
}

namespace {

// A name alone is the replay to play, as a file manager opens one; it is
// --replay, with --replay's rules.
TEST(Options, ANameAloneIsTheReplayToPlay) {
  auto parsed = Parse({"run.replay"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.replayPath, "run.replay");
  parsed = Parse({"--fullscreen", "my run.replay"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.replayPath, "my run.replay");
  EXPECT_TRUE(parsed.options.fullscreen);
  // The value of an option is its own, not a replay.
  parsed = Parse({"--trace", "t.txt"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.replayPath, "");
  const std::vector<std::string> refused[] = {{"a.replay", "b.replay"},
                                              {"--replay", "a.replay", "b.replay"},
                                              {"a.replay", "--replay", "b.replay"},
                                              {"a.replay", "--clock", "12:00:00.00"},
                                              {"a.replay", "--keys", "0:esc"}};
  for (const auto& arguments : refused) {
    EXPECT_NE(Parse(arguments).error.find("--replay"), std::string::npos)
        << arguments[0] << " " << arguments[1];
  }
}

TEST(ConfigFile, ItsPlaceFollowsXdgConfigHomeThenHome) {
  EXPECT_EQ(host::ConfigFilePath("/x/config", "/home/u"), "/x/config/loader/loader.conf");
  EXPECT_EQ(host::ConfigFilePath(nullptr, "/home/u"), "/home/u/.config/loader/loader.conf");
  // A relative XDG_CONFIG_HOME is no place: the XDG rules leave it out.
  EXPECT_EQ(host::ConfigFilePath("config", "/home/u"), "/home/u/.config/loader/loader.conf");
  EXPECT_EQ(host::ConfigFilePath("", "/home/u"), "/home/u/.config/loader/loader.conf");
  EXPECT_EQ(host::ConfigFilePath(nullptr, nullptr), "");
  EXPECT_EQ(host::ConfigFilePath(nullptr, ""), "");
}

// Options by their long names with or without dashes, values after a space
// or an equals sign, flags alone, comments and blank lines; the command
// line wins over them.
TEST(ConfigFile, ItsLinesAreDefaultsThatTheCommandLineOverrides) {
  const std::string text =
      "# the window\n"
      "\n"
      "scale 3\n"
      "  look = crt  \n"
      "--fullscreen\r\n"
      "crf=20\n"
      "memory\t100\n"
      "   # indented comment\n"
      "screenshot-dir /tmp/shots dir";
  std::string error;
  auto defaults = host::ParseConfigText(text, "loader.conf", error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(*defaults, (std::vector<std::string>{"--scale=3", "--look=crt", "--fullscreen", "--crf=20",
                                                 "--memory=100", "--screenshot-dir=/tmp/shots dir"}));
  auto parsed = host::ParseOptions({"--scale", "2", "--memory=200"}, *defaults);
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.scale, 2);
  EXPECT_EQ(parsed.options.memoryKb, 200u);
  EXPECT_EQ(parsed.options.look, host::Look::Crt);
  EXPECT_TRUE(parsed.options.fullscreen);
  EXPECT_EQ(parsed.options.crf, 20);
  EXPECT_EQ(parsed.options.screenshotDir, "/tmp/shots dir");
  // The window's defaults are no refusal of a run without the window, and
  // --crf's of one without an MP4: they were not given.
  parsed = host::ParseOptions({"--headless", "--record", "a.gif"}, *defaults);
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.windowOnlyOption, "");
  // A given option is still given once on the command line.
  EXPECT_NE(host::ParseOptions({"--scale", "2", "--scale", "3"}, *defaults).error, "");
}

TEST(ConfigFile, TheCommandLinesFrontEndReplacesTheDefaultOne) {
  struct Case {
    const char* file;
    std::vector<std::string> arguments;
    bool headless, terminal;
  };
  const Case cases[] = {
      {"headless\n", {}, true, false},
      {"headless\n", {"--terminal"}, false, true},
      {"terminal\n", {"--headless"}, true, false},
      {"terminal\n", {}, false, true},
      {"terminal\n", {"--scale", "2"}, false, true},
  };
  for (const Case& c : cases) {
    std::string error;
    auto defaults = host::ParseConfigText(c.file, "f", error);
    ASSERT_TRUE(defaults) << error;
    auto parsed = host::ParseOptions(c.arguments, *defaults);
    if (c.arguments.size() == 2) {
      // --scale with the terminal chosen by the file: the window's option
      // is refused as without the file.
      EXPECT_NE(parsed.error.find("--scale needs the window"), std::string::npos) << parsed.error;
      continue;
    }
    ASSERT_EQ(parsed.error, "") << c.file;
    EXPECT_EQ(parsed.options.headless, c.headless) << c.file;
    EXPECT_EQ(parsed.options.terminal, c.terminal) << c.file;
  }
}

// A bad line is one error naming the file and the line, and what is wrong.
TEST(ConfigFile, ABadLineIsOneErrorNamingTheFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"scale 2\nscal 3\n", "/c/loader.conf:2: unknown option 'scal' (did you mean scale?)"},
      {"# fine\nbogus\n", "/c/loader.conf:2: unknown option 'bogus' (see loader --help)"},
      {"-h\n", "/c/loader.conf:1: unknown option '-h' (see loader --help)"},
      {"= 3\n", "/c/loader.conf:1: unknown option '' (see loader --help)"},
      {"fullscreen yes\n",
       "/c/loader.conf:1: option fullscreen takes no value, not 'yes' (a flag is its name alone)"},
      {"fullscreen =\n",
       "/c/loader.conf:1: option fullscreen takes no value, not '' (a flag is its name alone)"},
      {"\n\nscale\n", "/c/loader.conf:3: option scale needs a value"},
      {"scale =\n", "/c/loader.conf:1: option scale needs a value"},
      {"scale 0\n", "/c/loader.conf:1: bad --scale value '0': expected 1 to 16"},
      {"look pink\n", "/c/loader.conf:1: bad --look value 'pink'"},
      {"scale 2\nlook crt\n--scale 3\n", "/c/loader.conf:3: option scale is given twice, first on line 1"},
      {"headless\nterminal\n", "/c/loader.conf:2: headless and terminal exclude each other"},
      {"record a.mp4\n",
       "/c/loader.conf:1: record is one run's own, not a default: give it on the command line"},
      {"keys 0:esc\n", "/c/loader.conf:1: keys is one run's own"},
      {"help\n", "/c/loader.conf:1: help is one run's own"},
      {"scale 2\x1b[2J\n", "/c/loader.conf:1: bad --scale value '2\\x1b[2J'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(host::ParseConfigText(c.text, "/c/loader.conf", error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(ConfigFile, AMissingFileIsNoDefaultsAndAnUnreadableOneAnError) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("loader-config-" + std::to_string(::getpid()));
  fs::create_directories(folder / "loader");
  std::string error;
  auto none = host::ReadConfigFile((folder / "nothing/loader.conf").string(), error);
  ASSERT_TRUE(none) << error;
  EXPECT_TRUE(none->empty());
  EXPECT_TRUE(host::ReadConfigFile("", error));
  // A folder in the file's place.
  EXPECT_FALSE(host::ReadConfigFile((folder / "loader").string(), error));
  EXPECT_NE(error.find((folder / "loader").string()), std::string::npos) << error;
  // A FIFO in its place is refused at once, not waited on for a writer.
  const fs::path fifo = folder / "fifo.conf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(host::ReadConfigFile(fifo.string(), error));
  EXPECT_NE(error.find("FIFO"), std::string::npos) << error;
  const fs::path file = folder / "loader/loader.conf";
  std::ofstream(file) << "scale 2\nlinger 1.5\nscaling nearest\n";
  auto defaults = host::ReadConfigFile(file.string(), error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(*defaults, (std::vector<std::string>{"--scale=2", "--linger=1.5", "--scaling=nearest"}));
  std::ofstream(file) << "scale 2\nlinger soon\n";
  EXPECT_FALSE(host::ReadConfigFile(file.string(), error));
  EXPECT_EQ(error.rfind(file.string() + ":2: bad --linger value 'soon'", 0), 0u) << error;
  fs::remove_all(folder);
}

}  // namespace
