// Recordings that cannot be made or cannot be finished: refused before
// the show, or ended with one line and nothing half-written left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "tests/record/record_support.h"
#include "tests/run_process.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunLoader;
using testing_support::TempDir;

const char* const Clock = "12:34:56.78";

TEST(RecordingFaults, AreFoundBeforeTheShowOrEndItCleanly) {
  std::string dir = TempDir();
  struct Case {
    std::string path;
    int exitCode;
    std::string said;
    bool showRan;
  };
  const Case cases[] = {
      {dir + "/show.avi", 2, ".mp4 or .gif", false},
      {dir + "/frames-%s.png", 2, "one %d", false},
      {"/nonexistent-dir/show.gif", 2, "/nonexistent-dir/show.gif", false},
      {"/nonexistent-dir/show.mp4", 2, "/nonexistent-dir/show.mp4", false},
      {"/nonexistent-dir/%04d.png", 2, "/nonexistent-dir/0001.png", false},
      {"/dev/full", 2, ".mp4 or .gif", false},
      {dir + "/frames%d/x.png", 2, "not in a folder", false},
      // A long name is refused with a reason, not a crash.
      {std::string(30000, 'a') + "%d.png", 2, "File name too long", false},
      {std::string(30000, 'a') + "%d%s.png", 2, "one %d", false},
  };
  for (const Case& c : cases) {
    auto run = RunLoader({"--headless", "--clock", Clock, "--record", c.path});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.path.substr(0, 100) << ": " << run.err.substr(0, 100);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err.substr(0, 100);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err.substr(0, 100);
    EXPECT_EQ(run.out.empty(), !c.showRan) << c.path.substr(0, 100);
  }
}

// The loader run on a small file system of the test's own mounted on
// FOLDER, where the system lets it mount one (as root); what the folder
// holds at the end is the result's standard output.
std::optional<testing_support::ProcessResult> RunOnASmallDisk(const std::string& folder, const char* size,
                                                              const std::vector<std::string>& arguments) {
  testing_support::RunningLoader loader;
  loader.wrapper = {
      "/usr/bin/unshare",
      "-m",
      "/bin/sh",
      "-c",
      std::string("mount -t tmpfs -o size=") + size +
          " loader-test \"$FOLDER\" || exit 99; \"$@\" >/dev/null; code=$?; ls -A \"$FOLDER\"; exit $code",
      "sh"};
  testing_support::StartLoader(loader, arguments, {"FOLDER=" + folder});
  auto result = loader.Wait();
  if (result.exitCode == 99 || (result.exitCode != 0 && result.err.find("unshare") != std::string::npos)) {
    return std::nullopt;
  }
  return result;
}

// A disk that fills up during the run: one line, whatever else the run
// was to write there (a trace, the replay), and nothing half-written left;
// a PNG sequence leaves no frame.
TEST(RecordingFaults, AFullDiskEndsTheRunWithOneLineAndLeavesNothing) {
  for (const char* name : {"show.gif", "show.mp4", "f%05d.png"}) {
    std::string dir = TempDir();
    auto result = RunOnASmallDisk(dir, "64k",
                                  {"--headless", "--clock", Clock, "--trace", dir + "/t", "--save-replay",
                                   dir + "/r", "--record", dir + "/" + name});
    if (!result) GTEST_SKIP() << "no file system of the test's own here";
    EXPECT_EQ(result->exitCode, 1) << name;
    EXPECT_NE(result->err.find("No space left on device"), std::string::npos) << result->err;
    EXPECT_EQ(std::count(result->err.begin(), result->err.end(), '\n'), 1) << result->err;
    EXPECT_EQ(result->out.find(".part"), std::string::npos) << name << ": " << result->out;
    EXPECT_EQ(result->out.find(name[0] == 'f' ? "f0" : name), std::string::npos)
        << name << ": " << result->out;
  }
}

// However large the frames, a full disk is named as the reason, also when
// it fills in the middle of a frame's encoding rather than at its end.
TEST(RecordingFaults, AFullDiskIsTheReasonGivenWhereverAFrameFails) {
  for (const char* scale : {"1", "4", "8"}) {
    std::string dir = TempDir();
    auto result = RunOnASmallDisk(
        dir, "64k",
        {"--headless", "--clock", Clock, "--record-scale", scale, "--record", dir + "/f%05d.png"});
    if (!result) GTEST_SKIP() << "no file system of the test's own here";
    EXPECT_EQ(result->exitCode, 1) << scale;
    EXPECT_NE(result->err.find("No space left on device"), std::string::npos) << scale << ": " << result->err;
    EXPECT_EQ(std::count(result->err.begin(), result->err.end(), '\n'), 1) << result->err;
    EXPECT_EQ(result->out, "") << scale << ": nothing is left";
  }
}

TEST(RecordingFaults, AnInterruptedRecordingLeavesNothingBehind) {
  // No core files from the signals whose default action dumps one.
  rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  // Every signal whose default is to end the process.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                     SIGXCPU, SIGXFSZ}) {
    std::string dir = TempDir();
    testing_support::RunningLoader loader;
    testing_support::StartLoader(
        loader, {"--headless", "--clock", Clock, "--trace", dir + "/t", "--record", dir + "/show.mp4"});
    // Wait until the recording is under way, then interrupt it.
    bool started = false;
    for (int i = 0; i < 6000 && !started; ++i) {
      ::usleep(10000);
      for (const std::string& name : testing_support::Entries(dir)) {
        started |= name.rfind("show.mp4.part", 0) == 0 && !ReadFile(dir + "/" + name).empty();
      }
    }
    ASSERT_TRUE(started);
    ::kill(loader.pid, signal);
    auto result = loader.Wait();
    EXPECT_EQ(result.exitCode, 128 + signal)
        << strsignal(signal) << ": the process ends as the signal ends it";
    EXPECT_EQ(::rmdir(dir.c_str()), 0) << strsignal(signal) << ": nothing is left in " << dir;
  }
}

// The files in dir and in its folders.
size_t FilesIn(const std::string& dir) {
  size_t files = 0;
  for (const std::string& name : testing_support::Entries(dir)) {
    std::vector<std::string> inner = testing_support::Entries(dir + "/" + name);
    files += inner.empty() ? 1 : inner.size();
  }
  return files;
}

TEST(RecordingFaults, AnInterruptedPngSequenceLeavesNoFrame) {
  std::string dir = TempDir();
  testing_support::RunningLoader loader;
  testing_support::StartLoader(loader, {"--headless", "--clock", Clock, "--record", dir + "/f%05d.png"});
  // Well into the show, with frames written.
  for (int i = 0; i < 30000 && FilesIn(dir) < 50; ++i) ::usleep(2000);
  ASSERT_GE(FilesIn(dir), 50u);
  ::kill(loader.pid, SIGINT);
  auto result = loader.Wait();
  EXPECT_EQ(result.exitCode, 128 + SIGINT);
  EXPECT_EQ(testing_support::Entries(dir), std::vector<std::string>{});
}

// The width in a PNG's IHDR, or 0.
uint32_t PngWidth(const std::string& path) {
  std::string bytes = ReadFile(path).substr(0, 24);
  if (bytes.size() < 24) return 0;
  uint32_t width = 0;
  for (int i = 16; i < 20; ++i) width = width << 8 | static_cast<unsigned char>(bytes[i]);
  return width;
}

// What a folder holds of a sequence: its frames, their widths, and
// whatever else is there.
struct SequenceFound {
  size_t frames = 0;
  std::set<uint32_t> widths;
  std::vector<std::string> others;
};

SequenceFound FindSequence(const std::string& dir) {
  SequenceFound found;
  for (const std::string& name : testing_support::Entries(dir)) {
    struct stat info {};
    bool frame = name.size() == 10 && name[0] == 'f' && name.substr(6) == ".png" &&
                 ::lstat((dir + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (!frame) {
      found.others.push_back(name);
      continue;
    }
    ++found.frames;
    found.widths.insert(PngWidth(dir + "/" + name));
  }
  return found;
}

// The frames of a sequence recorded with these keys, in a folder alone.
size_t FramesOfARun(const std::string& keys) {
  static std::map<std::string, size_t> counted;
  if (counted.count(keys) == 0) {
    std::string dir = TempDir();
    auto run = RunLoader({"--headless", "--clock", Clock, "--keys", keys, "--record", dir + "/f%05d.png"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    counted[keys] = FindSequence(dir).frames;
    std::filesystem::remove_all(dir);
  }
  return counted[keys];
}

// A sequence recorded again over an older one, stopped by a signal at each
// stage of moving its frames into place (by a preloaded rename that raises
// it), or failing to move one: the older sequence is there whole, or the
// new one is, never some of each. The older one is recorded at scale 1
// (320 wide), the new one at scale 2; a short run is 0:esc, a long one
// 300:esc, so that a shorter sequence also replaces a longer one's tail.
TEST(RecordingFaults, APngSequenceRecordedAgainIsTheOldOneOrTheNewOneWhole) {
  struct Case {
    const char* name;
    const char* signalAt;  // LOADER_TEST_SIGNAL_AT_RENAME, or none
    const char* oldKeys;
    const char* newKeys;
    const char* folderAt;  // a frame's name that is a folder, or none
    int exitCode;
    bool newKept;
  };
  const Case cases[] = {
      {"a signal while the frames are written", "inside:50", "300:esc", "0:esc", nullptr, 128 + SIGTERM,
       false},
      {"a signal as the first old frame is put aside", "aside:1", "300:esc", "0:esc", nullptr, 128 + SIGTERM,
       true},
      {"a signal among the old frames' tail", "aside:1400", "300:esc", "0:esc", nullptr, 128 + SIGTERM, true},
      {"a signal as the first frame moves out", "out:1", "0:esc", "300:esc", nullptr, 128 + SIGTERM, true},
      {"a signal halfway through the moves", "out:700", "300:esc", "0:esc", nullptr, 128 + SIGINT, true},
      {"a frame's name is a folder", nullptr, "0:esc", "300:esc", "f01400.png", 1, false},
      {"an old frame's name is a folder", nullptr, "300:esc", "0:esc", "f00700.png", 1, false},
  };
  const std::string preload = SIGNAL_ON_RENAME;
  std::string sanitizer = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  for (const Case& c : cases) {
    std::string dir = TempDir();
    auto old = RunLoader({"--headless", "--clock", Clock, "--keys", c.oldKeys, "--record-scale", "1",
                          "--record", dir + "/f%05d.png"});
    ASSERT_EQ(old.exitCode, 0) << old.err;
    if (c.folderAt != nullptr) {
      std::filesystem::remove(dir + "/" + c.folderAt);
      std::filesystem::create_directory(dir + "/" + c.folderAt);
    }
    SequenceFound before = FindSequence(dir);
    ASSERT_GT(before.frames, 1000u);
    std::vector<std::string> environment;
    std::string signalAt = c.signalAt != nullptr ? c.signalAt : "";
    if (c.exitCode == 128 + SIGINT) signalAt += ":" + std::to_string(SIGINT);
    if (c.signalAt != nullptr) {
      // The sanitizers' runtime would refuse a library preloaded before it.
      environment = {
          "LD_PRELOAD=" + preload, "LOADER_TEST_SIGNAL_AT_RENAME=" + signalAt,
          "ASAN_OPTIONS=" + sanitizer + (sanitizer.empty() ? "" : ":") + "verify_asan_link_order=0"};
    }
    testing_support::RunningLoader loader;
    testing_support::StartLoader(loader,
                                 {"--headless", "--clock", Clock, "--keys", c.newKeys, "--record-scale", "2",
                                  "--record", dir + "/f%05d.png"},
                                 environment);
    auto result = loader.Wait(60000);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
    SequenceFound after = FindSequence(dir);
    if (c.newKept) {
      EXPECT_EQ(after.widths, std::set<uint32_t>{640}) << c.name << ": only the new frames";
      EXPECT_EQ(after.frames, FramesOfARun(c.newKeys)) << c.name;
    } else {
      EXPECT_EQ(after.widths, std::set<uint32_t>{320}) << c.name << ": only the old frames";
      EXPECT_EQ(after.frames, before.frames) << c.name << ": the old sequence whole";
    }
    std::vector<std::string> others =
        c.folderAt != nullptr ? std::vector<std::string>{c.folderAt} : std::vector<std::string>{};
    EXPECT_EQ(after.others, others) << c.name << ": nothing else is left";
    if (c.folderAt != nullptr) {
      EXPECT_NE(result.err.find(std::string(c.folderAt) + ": Is a directory"), std::string::npos)
          << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
