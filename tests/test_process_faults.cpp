// The loader started as a careless user or someone else on the machine
// might start it: with standard descriptors closed, with a full standard
// output, with signals ignored or sent, in a folder that others write to.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/run_process.h"

namespace {

using testing_support::Entries;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::RunningLoader;
using testing_support::StartLoader;
using testing_support::TempDir;

const char* const Clock = "12:34:56.78";

size_t LineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool IsGif(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return false;
  bool whole = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
  DGifCloseFile(gif, &error);
  return whole;
}

TEST(ClosedDescriptors, NoFileTakesTheNumberOfAClosedStandardStream) {
  // Standard output closed: the run-time's message must not land in the GIF.
  std::string dir = TempDir();
  RunningLoader noOutput;
  noOutput.closedDescriptors = {1};
  StartLoader(noOutput, {"--headless", "--clock", Clock, "--memory", "100", "--record", dir + "/x.gif"});
  auto result = noOutput.Wait();
  EXPECT_EQ(result.exitCode, 203) << result.err;
  EXPECT_EQ(ReadFile(dir + "/x.gif").find("Runtime error"), std::string::npos);
  EXPECT_TRUE(IsGif(dir + "/x.gif"));

  // Standard error closed: the line about the missing display must not
  // land in the trace.
  RunningLoader noErrors;
  noErrors.closedDescriptors = {2};
  StartLoader(noErrors, {"--clock", Clock, "--trace", dir + "/t"}, {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(noErrors.Wait().exitCode, 0);
  EXPECT_EQ(ReadFile(dir + "/t"), ReadFile(std::string(LOADER_SOURCE_DIR) + "/tests/golden/keyless.trace"));
}

TEST(FullStandardOutput, IsOneLineAndANonZeroExit) {
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
  };
  const Case cases[] = {
      // The closing text, written at the end.
      {{"--headless", "--clock", Clock}, "cannot write standard output: No space left on device"},
      // The run-time's message, written during the run.
      {{"--headless", "--clock", Clock, "--memory", "100"}, "cannot write standard output"},
  };
  for (const auto& [arguments, said] : cases) {
    RunningLoader loader;
    loader.standardOutput = "/dev/full";
    StartLoader(loader, arguments);
    auto result = loader.Wait();
    EXPECT_NE(result.exitCode, 0) << arguments.back();
    EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
    EXPECT_EQ(LineCount(result.err), 1u) << result.err;
  }
}

// Waits until the loader has created a temporary file in dir.
bool WaitForTemporary(const std::string& dir) {
  for (int i = 0; i < 30000; ++i) {
    for (const std::string& name : Entries(dir)) {
      if (name.find(".part") != std::string::npos) return true;
    }
    ::usleep(2000);
  }
  return false;
}

TEST(Signals, OneIgnoredAtTheStartStaysIgnored) {
  for (int signal : {SIGHUP, SIGINT}) {  // nohup; trap '' INT
    std::string dir = TempDir();
    RunningLoader loader;
    loader.ignoredSignals = {signal};
    StartLoader(loader, {"--headless", "--clock", Clock, "--record", dir + "/show.mp4"});
    ASSERT_TRUE(WaitForTemporary(dir));
    ::kill(loader.pid, signal);
    auto result = loader.Wait();
    EXPECT_EQ(result.exitCode, 0) << strsignal(signal) << ": " << result.err;
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"show.mp4"}) << strsignal(signal);
  }
}

// The loader stopped before it starts, so that a name it will use can be
// planted first; a shell stops itself and then becomes the loader.
void StartStopped(RunningLoader& loader, const std::vector<std::string>& arguments) {
  loader.wrapper = {"/bin/sh", "-c", "kill -STOP $$; exec \"$@\"", "sh"};
  StartLoader(loader, arguments);
  for (int i = 0; i < 30000; ++i) {
    std::string stat = ReadFile("/proc/" + std::to_string(loader.pid) + "/stat");
    if (stat.find(") T ") != std::string::npos) return;
    ::usleep(2000);
  }
  ADD_FAILURE() << "the loader did not stop";
}

TEST(SharedFolders, ALinkPlantedAtTheOnceGuessableTemporaryNameIsNeverUsed) {
  std::string shared = TempDir(), elsewhere = TempDir();
  std::string victim = elsewhere + "/victim";
  { std::ofstream(victim) << "precious"; }
  RunningLoader loader;
  StartStopped(loader,
               {"--headless", "--clock", Clock, "--trace", shared + "/t", "--record", shared + "/s.gif"});
  // Each name that another user could guess, as it was before: NAME.part and the process id.
  for (const char* name : {"/t", "/s.gif"}) {
    std::string planted = shared + name + ".part" + std::to_string(loader.pid);
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
  }
  ::kill(loader.pid, SIGCONT);
  auto result = loader.Wait();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFile(victim), "precious");
  struct stat info {};
  ASSERT_EQ(::lstat((shared + "/s.gif").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode)) << "the recording is a file of its own, not a link";
  EXPECT_TRUE(IsGif(shared + "/s.gif"));
}

TEST(SharedFolders, AReplacedFileKeepsItsMode) {
  std::string dir = TempDir();
  mode_t mask = ::umask(022);
  ::umask(mask);
  struct Case {
    const char* name;
    int before;  // -1: no file there
    mode_t after;
  };
  const Case cases[] = {
      {"/kept.trace", 0640, 0640}, {"/open.trace", 0666, 0666}, {"/new.trace", -1, 0666 & ~mask}};
  for (const Case& c : cases) {
    std::string path = dir + c.name;
    if (c.before >= 0) {
      { std::ofstream(path) << "old"; }
      ::chmod(path.c_str(), static_cast<mode_t>(c.before));
    }
    auto result = testing_support::RunLoader({"--headless", "--clock", Clock, "--trace", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, c.after) << c.name;
    EXPECT_NE(ReadFile(path), "old") << c.name;
  }
}

}  // namespace
