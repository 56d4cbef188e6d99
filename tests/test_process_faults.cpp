// The loader started as a careless user or someone else on the machine
// might start it: with standard descriptors closed, with a full standard
// output, with signals ignored or sent, in a folder that others write to.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>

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

// A replaced file keeps its owner and group as well as its mode, where the
// process may give them: root gives any.
TEST(SharedFolders, AReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
  std::string dir = TempDir();
  const std::pair<uid_t, gid_t> owners[] = {{65534, 65534}, {1, 2}, {0, 65534}};
  for (auto [uid, gid] : owners) {
    for (const char* option : {"--trace", "--save-replay"}) {
      std::string path = dir + "/replaced";
      { std::ofstream(path) << "old"; }
      ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
      ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
      auto result = testing_support::RunLoader({"--headless", "--clock", Clock, option, path});
      ASSERT_EQ(result.exitCode, 0) << result.err;
      struct stat info {};
      ASSERT_EQ(::stat(path.c_str(), &info), 0);
      EXPECT_EQ(info.st_uid, uid) << option;
      EXPECT_EQ(info.st_gid, gid) << option;
      EXPECT_EQ(info.st_mode & 0777, 0604u) << option;
      EXPECT_NE(ReadFile(path), "old") << option;
    }
  }
  std::filesystem::remove_all(dir);
}

// A link planted under an output's name never sends the output to a device
// or a FIFO, and a FIFO with no one at its other end holds nothing back: each
// is one line and a refusal before the show, never a wait.
TEST(SharedFolders, LinksToDevicesAndFifosWithNoOneAtTheOtherEndAreRefused) {
  std::string dir = TempDir();
  std::string fifo = dir + "/fifo", nullLink = dir + "/null-link", fifoLink = dir + "/fifo-link";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/null", nullLink.c_str()), 0);
  ASSERT_EQ(::symlink(fifo.c_str(), fifoLink.c_str()), 0);
  struct Case {
    const char* option;
    std::string path;
    const char* said;
  };
  const Case cases[] = {
      {"--trace", nullLink, "a link to a device or FIFO"},
      {"--save-replay", nullLink, "a link to a device or FIFO"},
      {"--trace", fifoLink, "a link to a device or FIFO"},
      {"--save-replay", fifoLink, "a link to a device or FIFO"},
      {"--trace", fifo, "a FIFO that no one reads"},
      {"--save-replay", fifo, "a FIFO that no one reads"},
      {"--replay", fifo, "a FIFO, not a regular file"},
      {"--replay", fifoLink, "a FIFO, not a regular file"},
      {"--replay", dir, "Is a directory"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--headless", c.option, c.path};
    if (std::string(c.option) != "--replay") arguments.insert(arguments.end(), {"--clock", Clock});
    RunningLoader loader;
    StartLoader(loader, arguments);
    auto result = loader.Wait(60000);
    EXPECT_EQ(result.exitCode, 2) << c.option << " " << c.path << ": " << result.err;
    EXPECT_EQ(LineCount(result.err), 1u) << result.err;
    EXPECT_NE(result.err.find(c.path), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << c.option << " " << c.path << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.option << " " << c.path << ": no show";
  }
  char linked[PATH_MAX] = {};
  EXPECT_GT(::readlink(nullLink.c_str(), linked, sizeof linked - 1), 0) << "the link stays a link";
  EXPECT_STREQ(linked, "/dev/null");
  std::filesystem::remove_all(dir);
}

// A device named as itself is written into, and so is a FIFO that someone
// reads (the whole trace reaches the reader) and the process's own
// standard output named /dev/stdout.
TEST(SharedFolders, ADeviceOrAFifoWithAReaderIsWritten) {
  auto toNull = testing_support::RunLoader({"--headless", "--clock", Clock, "--trace", "/dev/null"});
  EXPECT_EQ(toNull.exitCode, 0) << toNull.err;
  std::string dir = TempDir(), fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string read;
  std::thread reading([&] {
    // Until the trace's last line, within a bound that only catches a hang.
    char chunk[4096];
    for (int quiet = 0; read.find("keys none\n") == std::string::npos && quiet < 6000;) {
      ssize_t got = ::read(reader, chunk, sizeof chunk);
      if (got > 0) {
        read.append(chunk, static_cast<size_t>(got));
      } else {
        ++quiet;
        ::usleep(10000);
      }
    }
  });
  auto toFifo = testing_support::RunLoader({"--headless", "--clock", Clock, "--trace", fifo});
  reading.join();
  ::close(reader);
  EXPECT_EQ(toFifo.exitCode, 0) << toFifo.err;
  EXPECT_EQ(read.rfind("seed ", 0), 0u) << read.substr(0, 100);
  EXPECT_NE(read.find("keys none\n"), std::string::npos);
  // The process's own standard output by its name, a link the system
  // makes: written into, here a pipe.
  RunningLoader piped;
  piped.wrapper = {"/bin/sh", "-c", "\"$@\" | cat >\"$PIPED\"", "sh"};
  StartLoader(piped, {"--headless", "--clock", Clock, "--trace", "/dev/stdout"}, {"PIPED=" + dir + "/piped"});
  auto toStdout = piped.Wait(60000);
  EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
  EXPECT_NE(ReadFile(dir + "/piped").find("keys none\n"), std::string::npos);
  // And a regular file there: the trace and the show's own lines both
  // whole in it, neither written over the other.
  RunningLoader filed;
  filed.wrapper = {"/bin/sh", "-c", "\"$@\" >\"$FILED\"", "sh"};
  StartLoader(filed, {"--headless", "--clock", Clock, "--trace", "/dev/stdout"}, {"FILED=" + dir + "/filed"});
  auto toFile = filed.Wait(60000);
  EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
  std::string written = ReadFile(dir + "/filed");
  std::string golden = ReadFile(std::string(LOADER_SOURCE_DIR) + "/tests/golden/keyless.trace");
  std::string closing = testing_support::RunLoader({"--headless", "--clock", Clock}).out;
  EXPECT_NE(written.find(golden), std::string::npos) << written.substr(0, 200);
  EXPECT_NE(written.find(closing), std::string::npos) << written.substr(0, 200);
  EXPECT_EQ(written.size(), golden.size() + closing.size());
  std::filesystem::remove_all(dir);
}

// A name as long as a name may be is written, though its temporary's name
// is longer; one longer still is refused in one line.
TEST(SharedFolders, NamesUpToTheLongestAreWritten) {
  std::string dir = TempDir();
  for (size_t length : {NAME_MAX - 15, NAME_MAX - 14, 250, NAME_MAX, NAME_MAX + 1}) {
    std::string trace = dir + "/" + std::string(length, 't'), replay = dir + "/" + std::string(length, 'r');
    auto result = testing_support::RunLoader(
        {"--headless", "--clock", Clock, "--trace", trace, "--save-replay", replay});
    if (length > NAME_MAX) {
      EXPECT_EQ(result.exitCode, 2) << length;
      EXPECT_NE(result.err.find("File name too long"), std::string::npos) << result.err;
      EXPECT_EQ(LineCount(result.err), 1u) << result.err;
      EXPECT_EQ(Entries(dir), std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << length << ": " << result.err;
    EXPECT_NE(ReadFile(trace).find("keys none"), std::string::npos) << length;
    EXPECT_EQ(ReadFile(replay).rfind("loader replay", 0), 0u) << length;
    EXPECT_EQ(Entries(dir).size(), 2u) << length << ": nothing but the two files";
    std::filesystem::remove(trace);
    std::filesystem::remove(replay);
  }
  std::filesystem::remove_all(dir);
}

// A display's name is a value like any other: escaped in the line that
// names it, so that no control or turning character reaches the terminal.
TEST(Environment, ADisplaysNameIsEscapedInTheLineThatNamesIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[2J:93", "\\x1b[2J:93"},
      {":93\xe2\x80\xae", ":93\\xe2\\x80\\xae"},
  };
  for (const auto& [display, shown] : cases) {
    auto run = testing_support::RunLoader({"--clock", Clock},
                                          {"DISPLAY=" + display, "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR="});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find(shown), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("\xe2\x80\xae"), std::string::npos) << run.err;
  }
}

}  // namespace
