// The loader binary as a user runs it: exit codes, what it prints, the
// trace and the shots, and how it refuses bad options.
#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <regex>

#include "tests/run_process.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::RunLoader;
using testing_support::TempDir;

// Runs the loader with chosen arguments and judges it from outside, by exit code, standard output,
// standard error and the files it leaves in a temporary directory. The expected exit codes are 0
// for a finished show or a help text, 1 for a shot whose image did not come, 2 for refused options
// and 203 for exhausted memory. The clock seeds the show, so tests that compare a trace or an
// image count must pass this same value: 12:34:56.78 gives the seed 384e0c22. Another value here
// would invalidate the golden trace and the count of 1268 images.
const char* const Clock = "12:34:56.78";

// A closing newline adds no empty entry: "a\n" gives one line and an empty text gives none. A size
// of 1 therefore means that something was said, and in a single line. Blank lines in between do
// count, and a carriage return stays on its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The six lines of the text screen, the blank fourth one included.
TEST(Cli, KeylessRunPrintsTheClosingTextAndExitsZero) {
  auto run = RunLoader({"--headless", "--clock", Clock});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "The TAVISK Loader\n"
            "Loader Graphics By Pelloran [TAVISK]\n"
            "Loader Code By Vexmire [TAVISK]\n"
            "\n"
            "I Know it's not my best work.. but hey for 2 days of coding.. It' not bad :)\n"
            "Enjoy your stay in DOS\n");
  EXPECT_EQ(run.err, "");
}

// No display set, or one set that cannot be opened: the line names which,
// and nothing else is said (no display library's own complaint).
TEST(Cli, WithoutADisplayTheShowRunsHeadlessSayingSoInOneLine) {
  // The first case empties both display variables. The second names an X display, taken to have no
  // server, and empties the Wayland variables, XDG_RUNTIME_DIR being where a Wayland client looks
  // for its socket.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"DISPLAY=", "WAYLAND_DISPLAY="}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {{"DISPLAY=:93", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR="}, "cannot open the X display :93"},
  };
  for (const auto& [environment, said] : cases) {
    // No --headless here, so the loader has to fall back by itself.
    auto run = RunLoader({"--clock", Clock}, environment);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("running headless"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("Enjoy your stay in DOS"), std::string::npos);
  }
}

TEST(Cli, OutOfMemoryPrintsTheRunTimeErrorAndExits203) {
  std::string dir = TempDir();
  auto run = RunLoader({"--headless", "--clock", Clock, "--memory", "100", "--trace", dir + "/t"});
  EXPECT_EQ(run.exitCode, 203);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_TRUE(run.out.rfind("Runtime error 203 at 0000:", 0) == 0) << run.out;
  // The four digits after the colon may vary; the prefix of 26 characters and the total of 32 hold
  // the rest of the line's shape.
  EXPECT_EQ(run.out.size(), std::string("Runtime error 203 at 0000:0000\r\n").size());
  auto trace = Lines(ReadFile(dir + "/t"));
  // The indexes below count back from the end, and an unsigned size below 3 would wrap around.
  ASSERT_GE(trace.size(), 3u);
  // An aborted show ends its trace with these three lines: the mode is still 13, and no cursor or
  // text lines follow as they do after a normal exit.
  EXPECT_EQ(trace[trace.size() - 3], "exit 203");
  EXPECT_EQ(trace[trace.size() - 2], "mode 13");
  EXPECT_EQ(trace[trace.size() - 1], "keys none");
}

TEST(Cli, GoldenTraceOfAKeylessRun) {
  std::string dir = TempDir();
  auto run = RunLoader({"--headless", "--clock", Clock, "--trace", dir + "/trace"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string expected = ReadFile(std::string(LOADER_SOURCE_DIR) + "/tests/golden/keyless.trace");
  // Without this, an empty golden text would match an empty trace.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReadFile(dir + "/trace"), expected);
}

TEST(Cli, TraceRecordsSeedsImagesAndTheEnd) {
  std::string dir = TempDir();
  // Four different clock fields make any swapped byte visible in the seed, and values below ten
  // read the same in decimal and in hexadecimal.
  auto run =
      RunLoader({"--headless", "--clock", "01:02:03.04", "--trace", dir + "/trace", "--keys", "0:0x1234"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto trace = Lines(ReadFile(dir + "/trace"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace[0], "seed 03040102") << "hours:minutes low, seconds:hundredths high";
  std::regex image("([0-9]+) [0-9a-f]{8} [0-9a-f]{8}");
  std::regex seed("seed [0-9a-f]{8}");
  size_t line = 0;
  uint32_t images = 0;
  // Stops at the exit line, or at the trace's end if there is none; in that case the size check
  // below fails before anything is indexed.
  for (; line < trace.size() && trace[line].rfind("exit ", 0) != 0; ++line) {
    std::smatch match;
    if (std::regex_match(trace[line], match, image)) {
      // The count rises inside the comparison, once per image line, so a gap, a repeat or a wrong
      // order fails.
      EXPECT_EQ(std::stoul(match[1]), ++images) << "images are numbered from 1 in order";
    } else {
      EXPECT_TRUE(std::regex_match(trace[line], seed)) << trace[line];
    }
  }
  EXPECT_GT(images, 700u);
  // Nine lines from the exit line on: exit, mode, keys, cursor and five of text. The screen has
  // six text lines, but the blank one gets no entry, which is why text 5 stands at line + 8 and
  // not at line + 9.
  ASSERT_EQ(trace.size(), line + 9);
  EXPECT_EQ(trace[line], "exit 0");
  EXPECT_EQ(trace[line + 1], "mode 03");
  EXPECT_EQ(trace[line + 2], "keys none") << "the first wipe took the key";
  EXPECT_EQ(trace[line + 3], "cursor 6 0");
  EXPECT_EQ(trace[line + 4], "text 0: The TAVISK Loader");
  EXPECT_EQ(trace[line + 8], "text 5: Enjoy your stay in DOS");
}

// What a new user tries first: --version and --help, on standard output
// with exit code 0 and nothing else done.
TEST(Cli, VersionAndHelpSayWhatTheyShould) {
  auto version = RunLoader({"--version"});
  EXPECT_EQ(version.exitCode, 0) << version.err;
  ASSERT_FALSE(version.out.empty());
  EXPECT_EQ(Lines(version.out)[0], "loader " LOADER_VERSION) << "the project's one version";
  EXPECT_NE(version.out.find("MIT License"), std::string::npos);
  EXPECT_EQ(version.err, "");
  for (const char* help : {"--help", "-h"}) {
    // Help has to win over another option given before it.
    auto run = RunLoader({"--headless", help});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Usage: loader [OPTION]... [REPLAY]\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("  --clock HH:MM:SS.hh"), std::string::npos) << "the options, not only the syntax";
    for (const char* keys :
         {"\nKeys in the window:\n", "\nKeys in the terminal:\n", "\nKeys on the web page:\n"})
      EXPECT_NE(run.out.find(keys), std::string::npos) << "and each front end's keys";
    EXPECT_EQ(run.err, "");
  }
}

TEST(Cli, RefusesBadOptionsBeforeTheShowStarts) {
  std::string dir = TempDir();
  struct Case {
    std::vector<std::string> arguments;
    std::string named;
  };
  // Each value breaks one rule: an unknown option, an hour past 23, an unknown key, a number that
  // is not plain digits, image 0 where numbering starts at 1, or a directory that does not exist.
  const Case cases[] = {
      {{"--headless", "--frobnicate"}, "--frobnicate"},
      {{"--headless", "--clock", "25:00:00.00"}, "25:00:00.00"},
      {{"--headless", "--keys", "10:nokey"}, "10:nokey"},
      {{"--headless", "--memory", "1e3"}, "1e3"},
      {{"--headless", "--shot", "0:" + dir + "/a.png"}, "0:"},
      {{"--headless", "--trace", "/nonexistent-dir/t.trace"}, "/nonexistent-dir/t.trace"},
      {{"--headless", "--shot", "5:/nonexistent-dir/s.png"}, "/nonexistent-dir/s.png"},
      // Without --headless, which refuses the window's options as such.
      {{"--screenshot-dir", "/nonexistent-dir"}, "/nonexistent-dir"},
  };
  for (const Case& c : cases) {
    auto run = RunLoader(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.named;
    EXPECT_EQ(run.out, "") << c.named << ": the show must not have run";
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
  // The shot of image 0 named a writable place, so the file's absence shows that the refusal came
  // before any writing.
  EXPECT_FALSE(FileExists(dir + "/a.png"));
}

// Every output is checked before a front end opens, so without a display
// and a terminal a refusal is still the only line; and --hold, which needs
// a window or a terminal, and the window's own options are refused there
// as with --headless.
TEST(Cli, WithoutADisplayOrTerminalARefusalIsTheOnlyLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
  };
  // The expected texts stop at the bracket, leaving the reason inside it open. In the last case
  // two window options are given and the message has to name --linger, the first.
  const Case cases[] = {
      {{"--clock", Clock, "--trace", "/nonexistent-dir/t.trace"}, "/nonexistent-dir/t.trace"},
      {{"--clock", Clock, "--hold", "101"}, "--hold needs the window or the terminal; no display ("},
      {{"--clock", Clock, "--scale", "3"}, "--scale needs the window; no display ("},
      {{"--clock", Clock, "--linger", "0", "--fullscreen"}, "--linger needs the window; no display ("},
  };
  for (const Case& c : cases) {
    auto run = RunLoader(c.arguments, {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(run.exitCode, 2) << c.said;
    EXPECT_EQ(run.out, "") << c.said << ": the show must not have run";
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // A refusal replaces the fallback notice instead of following it.
    EXPECT_EQ(run.err.find("running headless"), std::string::npos) << run.err;
  }
}

// Two outputs writing one file would leave it corrupt: refused before the
// show, naming both options, and nothing is written.
TEST(Cli, RefusesTwoOutputsNamingOneFile) {
  std::string dir = TempDir();
  // The directory must exist for the path through sub/.. to resolve.
  ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0755), 0);
  { std::ofstream(dir + "/existing.gif") << "x"; }
  // A relative link target is resolved from the link's own directory, so both names reach
  // existing.gif.
  ASSERT_EQ(::symlink("existing.gif", (dir + "/link.gif").c_str()), 0);
  struct Case {
    std::vector<std::string> arguments;
    std::string first, second;  // the options named
  };
  // Names clash by what they resolve to, not by spelling: through dots, through a link, or as a
  // member of a PNG sequence. Image 7 under %03d is f007.png, and %d reaches f1200.png. Two shots
  // share an option name, so their image numbers tell them apart.
  const Case cases[] = {
      {{"--record", dir + "/x.gif", "--trace", dir + "/x.gif"}, "--trace", "--record"},
      {{"--trace", dir + "/sub/../x.png", "--shot", "5:" + dir + "/./x.png"}, "--trace", "--shot"},
      {{"--shot", "5:" + dir + "/a.png", "--shot", "9:" + dir + "/a.png"}, "--shot '5:", "--shot '9:"},
      {{"--record", dir + "/f%03d.png", "--shot", "7:" + dir + "/f007.png"}, "--shot", "--record"},
      {{"--record", dir + "/f%d.png", "--trace", dir + "/f1200.png"}, "--trace", "--record"},
      {{"--record", dir + "/w%012d.png", "--shot", "7:" + dir + "/w000000000007.png"}, "--shot", "--record"},
      {{"--record", dir + "/link.gif", "--trace", dir + "/existing.gif"}, "--trace", "--record"},
      // A GIF's or an MP4's % is a character of its one file's name.
      {{"--record", dir + "/50%d.gif", "--save-replay", dir + "/50%d.gif"}, "--save-replay", "--record"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--headless", "--clock", Clock};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    auto run = RunLoader(arguments);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, "") << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    // Starting after the first match demands the order as well. If the first is not found, first +
    // 1 wraps to 0 and the check below reports it.
    size_t first = run.err.find(c.first), second = run.err.find(c.second, first + 1);
    EXPECT_TRUE(first != std::string::npos && second != std::string::npos) << run.err;
    EXPECT_NE(run.err.find("name one file"), std::string::npos) << run.err;
  }
  // The cases share one directory, so a single look after the loop catches a file left by any of
  // them. Sorting is needed because a directory is listed in no fixed order.
  std::vector<std::string> left = testing_support::Entries(dir);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"existing.gif", "link.gif", "sub"}));
  // Opening the file for writing would have emptied it even if nothing was written.
  EXPECT_EQ(ReadFile(dir + "/existing.gif"), "x");
}

// A name with %d is a PNG sequence's only when its ending makes it one:
// an MP4's %d names one file, which another output's name is not.
TEST(Cli, AnMp4WithAPercentInItsNameIsOneFileBesideOthers) {
  std::string dir = TempDir();
  // The trace takes the name that %d would give for image 1, so treating the MP4 as a sequence
  // would refuse this run.
  auto run = RunLoader({"--headless", "--clock", Clock, "--record", dir + "/x%d.mp4", "--crf", "51",
                        "--record-scale", "1", "--trace", dir + "/x1.mp4"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(FileExists(dir + "/x%d.mp4")) << run.err;
  EXPECT_EQ(ReadFile(dir + "/x1.mp4"),
            ReadFile(std::string(LOADER_SOURCE_DIR) + "/tests/golden/keyless.trace"))
      << "the trace, whole";
}

TEST(Cli, AShotOfAnImageThatNeverComesIsAnError) {
  std::string dir = TempDir();
  // Image 101 lies within the run and image 5000 beyond its end. That is known only once the show
  // is over, hence exit code 1 and not the 2 of a refusal.
  auto run = RunLoader({"--headless", "--clock", Clock, "--shot", "101:" + dir + "/a.png", "--shot",
                        "5000:" + dir + "/b.png"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_NE(run.err.find("after 1268 images, before image 5000"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(dir + "/b.png"), std::string::npos) << run.err;
  EXPECT_TRUE(FileExists(dir + "/a.png")) << "the shot that came was written";
  EXPECT_FALSE(FileExists(dir + "/b.png"));
}

}  // namespace
