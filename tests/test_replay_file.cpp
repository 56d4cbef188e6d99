// Replays as files: what --save-replay writes plays the same run with
// --replay, and a bad file is one line naming it and its line, exit 2.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "host/cli/replay_file.h"
#include "tests/run_process.h"

namespace host {
// A key as the key script writes it, in what a failing check says.
inline void PrintTo(const ScriptedKey& key, std::ostream* out) { *out << key.image << ":" << KeyText(key); }
}  // namespace host

namespace {

using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::RunLoader;
using testing_support::TempDir;

size_t LineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ReplayFile, TheTextReadsBackAsTheReplay) {
  host::Replay replay{{vpc::ClockTime{7, 5, 3, 1}, 100},
                      {{0, 0x011B}, {350, 0x1C0D}, {350, 0x4800}, host::ScriptedBreak(350), {900, 0x0000}}};
  std::string text = host::ReplayText(replay);
  EXPECT_EQ(text,
            "loader replay 1\nclock 07:05:03.01\nmemory 100\nkey 0 0x011b\nkey 350 0x1c0d\nkey 350 0x4800\n"
            "key 350 break\nkey 900 0x0000\n");
  std::string error;
  std::optional<host::Replay> read = host::ParseReplay(text, "r", error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->keys, replay.keys) << "a break is no zero word, nor the zero word a break";
  // Written by hand: key names, line ends of another system, no last newline.
  read = host::ParseReplay(
      "loader replay 1\r\nmemory 544\r\n\r\nclock 12:34:56.78\r\nkey 9 enter\r\nkey 10 Break", "r", error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(host::ReplayText(*read),
            "loader replay 1\nclock 12:34:56.78\nmemory 544\nkey 9 0x1c0d\nkey 10 break\n");
}

// A break in the main act ends it; the fade plays, and the run ends with
// 255 at the first closing line, which is never written. Saved, the run
// keeps the break and plays the same again.
TEST(ReplayFile, ARunWithABreakIsSavedWithItAndPlaysTheSameAgain) {
  std::string dir = TempDir();
  {
    std::ofstream(dir + "/given")
        << "loader replay 1\nclock 12:34:56.78\nmemory 544\nkey 30 enter\nkey 900 break\n";
  }
  auto first = RunLoader(
      {"--headless", "--replay", dir + "/given", "--trace", dir + "/first", "--save-replay", dir + "/saved"});
  EXPECT_EQ(first.exitCode, 255) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(ReadFile(dir + "/saved"),
            "loader replay 1\nclock 12:34:56.78\nmemory 544\nkey 30 0x1c0d\nkey 900 break\n");
  std::string trace = ReadFile(dir + "/first");
  EXPECT_NE(trace.find("\n1152 "), std::string::npos)
      << "the act ended at 900, then the 252 images of the fade";
  EXPECT_EQ(trace.find("\n1153 "), std::string::npos);
  EXPECT_NE(trace.find("\nexit 255\nmode 03\nkeys 0000\n"), std::string::npos)
      << "the zero word left, unread";
  auto again = RunLoader({"--headless", "--trace", dir + "/again", "--replay", dir + "/saved"});
  EXPECT_EQ(again.exitCode, 255) << again.err;
  EXPECT_EQ(ReadFile(dir + "/again"), trace);
}

TEST(ReplayFile, ARunSavedPlaysTheSameTraceAgain) {
  std::string dir = TempDir();
  // Without --clock the host's time of day starts the run: the replay keeps it.
  for (std::vector<std::string> options : {std::vector<std::string>{"--keys", "350:enter,120:esc,120:a"},
                                           std::vector<std::string>{"--memory", "300"}}) {
    std::vector<std::string> saving = {"--headless", "--trace", dir + "/first", "--save-replay", dir + "/r"};
    saving.insert(saving.end(), options.begin(), options.end());
    auto first = RunLoader(saving);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto again = RunLoader({"--headless", "--trace", dir + "/again", "--replay", dir + "/r"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(ReadFile(dir + "/again"), ReadFile(dir + "/first")) << ReadFile(dir + "/r");
  }
  EXPECT_EQ(LineCount(ReadFile(dir + "/r")), 3u) << "no keys in the second run";
}

TEST(ReplayFile, ABadFileIsOneLineNamingItsLineAndExit2) {
  std::string dir = TempDir();
  ASSERT_EQ(::mkdir((dir + "/folder").c_str(), 0755), 0);
  const std::string head = "loader replay 1\nclock 12:34:56.78\nmemory 544\n";
  struct Case {
    std::string text;  // the file's text, or a path of its own when it starts with /
    std::string said;  // what the line must say
  };
  const Case cases[] = {
      {"", "it is empty, not a loader replay"},
      {"clock 12:34:56.78\n", "line 1: not a loader replay"},
      {"loader replay 2\nclock 12:34:56.78\n", "line 1: version '2' is not one this loader reads"},
      {"loader replay 1\nmemory 544\n", "it has no clock line"},
      {"loader replay 1\nclock 12:34:56.78\n", "it has no memory line"},
      {"loader replay 1\nclock 25:00:00.00\n", "line 2: bad clock value '25:00:00.00'"},
      {"loader replay 1\nclock 12:34:56.78\nclock 12:34:56.78\n", "line 3: a second clock line"},
      {head + "memory 100\n", "line 4: a second memory line"},
      {"loader replay 1\nclock 12:34:56.78\nmemory 9999\n", "line 3: bad memory value '9999'"},
      {"loader replay 1\nclock 12:34:56.78\nmemory --5\n", "line 3: bad memory value '--5'"},
      {head + "key 350\n", "line 4: bad key '350'"},
      {head + "key x 0x1c0d\n", "line 4: bad key 'x 0x1c0d'"},
      {head + "key 350 bogus\n", "line 4: bad key '350 bogus'"},
      {head + "key 350 0x1c0d,400:esc\n", "line 4: bad key '350 0x1c0d,400:esc'"},
      {head + "key 1 enter\nspeed 3\n", "line 5: unknown record 'speed 3'"},
      {head + "key 1 \x1b[2J\n", "line 4: bad key '1 \\x1b[2J'"},
      {head + "key 350 brake\n",
       "line 4: bad key '350 brake': expected an image number and a key 0xSSCC or break"},
      {head + "key x break\n", "line 4: bad key 'x break'"},
      {head + "key 350 break 2\n", "line 4: bad key '350 break 2'"},
      {head + "key 350 break,400:break\n", "line 4: bad key '350 break,400:break'"},
      {"/nonexistent", "cannot read the replay"},
      {"/folder", "cannot read the replay"},
      {"/dev/zero", "larger than 16 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    std::string path =
        c.text.rfind('/', 0) == 0 ? (c.text == "/dev/zero" ? c.text : dir + c.text) : dir + "/r";
    if (path == dir + "/r") std::ofstream(path, std::ios::binary) << c.text;
    auto run = RunLoader({"--headless", "--replay", path});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "") << "nothing played";
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("'" + path + "'"), std::string::npos) << "the file named: " << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

// A bad line of any length is quoted by its first 64 bytes and its length,
// so that a file of one huge line gives a short message.
TEST(ReplayFile, ALongBadLineIsQuotedByItsStartAndLength) {
  const std::string head = "loader replay 1\nclock 12:34:56.78\nmemory 544\n";
  const std::string long_(1 << 20, 'x');
  // 63 bytes and a two-byte character that the 64th byte would cut.
  const std::string cutInTwo = std::string(63, 'y') + "\xc3\xa9" + std::string(100, 'y');
  struct Case {
    std::string text;
    std::string said;  // the start of the quote and what follows it
  };
  const Case cases[] = {
      {"loader replay " + long_ + "\n", "line 1: version '" + long_.substr(0, 64) + "'... (1048576 bytes)"},
      {head + "key 1 " + long_ + "\n", "line 4: bad key '1 " + long_.substr(0, 62) + "'... (1048578 bytes)"},
      {head + long_ + "\n", "line 4: unknown record '" + long_.substr(0, 64) + "'... (1048576 bytes)"},
      {"loader replay 1\nclock " + long_ + "\n",
       "line 2: bad clock value '" + long_.substr(0, 64) + "'... (1048576 bytes)"},
      {head + cutInTwo + "\n", "unknown record '" + std::string(63, 'y') + "'... (165 bytes)"},
      // Exactly 64 bytes is short enough to quote whole.
      {head + std::string(64, 'z') + "\n", "unknown record '" + std::string(64, 'z') + "': expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said.substr(0, 40));
    std::string error;
    EXPECT_FALSE(host::ParseReplay(c.text, "r", error));
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    EXPECT_LT(error.size(), 200u);
  }
  // The whole command, with a line just under the largest file it reads.
  std::string dir = TempDir();
  { std::ofstream(dir + "/r", std::ios::binary) << head << "key " << std::string((16 << 20) - 100, '9'); }
  auto run = RunLoader({"--headless", "--replay", dir + "/r"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(LineCount(run.err), 1u);
  EXPECT_LT(run.err.size(), 300u) << run.err.substr(0, 300);
}

TEST(ReplayFile, RefusedBesideTheOptionsItReplacesAndWhereItCannotBeSaved) {
  std::string dir = TempDir();
  // A good replay, so that only the options beside it are refused.
  { std::ofstream(dir + "/r") << "loader replay 1\nclock 12:34:56.78\nmemory 544\n"; }
  ASSERT_EQ(RunLoader({"--headless", "--replay", dir + "/r"}).exitCode, 0);
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  };
  const Case cases[] = {
      {{"--replay", dir + "/r", "--clock", "12:34:56.78"}, "not with --clock"},
      {{"--replay", dir + "/r", "--keys", "5:esc"}, "not with --keys"},
      {{"--memory", "100", "--replay", dir + "/r"}, "not with --memory"},
      {{"--save-replay", "/nonexistent-dir/r"}, "/nonexistent-dir/r"},
      {{"--save-replay", dir + "/t", "--trace", dir + "/t"}, "name one file"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> all = {"--headless"};
    all.insert(all.end(), c.arguments.begin(), c.arguments.end());
    auto run = RunLoader(all);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

}  // namespace
