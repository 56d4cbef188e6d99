// The front ends' libraries are loaded only when that front end runs, and
// the file writers' only when a run writes such a file: the dynamic
// loader's own report of a run lists what it mapped. A module that is
// missing or broken is one line and a non-zero exit, and an installed
// command finds its modules in its library folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/run_process.h"

namespace {

using testing_support::FileExists;
using testing_support::ProcessResult;
using testing_support::ReadFile;
using testing_support::RunningLoader;
using testing_support::StartLoader;
using testing_support::TempDir;

const char* const Clock = "12:34:56.78";
// The libraries of the window, the MP4 recorder and the terminal player.
const char* const FrontEndLibraries[] = {"libSDL2", "libX11",   "libavcodec", "libavformat",
                                         "libx264", "libchafa", "libglib",    "libtinfo"};

// The libraries of the file writers (loader-files.so): PNG files and zlib
// under them, GIFs.
const char* const FileLibraries[] = {"libpng16", "libz.so", "libgif"};

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A run with the dynamic loader reporting each library it maps; what it ran
// and that report.
struct ReportedRun {
  ProcessResult result;
  std::string mapped;
};

ReportedRun RunReportingLibraries(const std::vector<std::string>& arguments) {
  std::string dir = TempDir();
  RunningLoader loader;
  StartLoader(loader, arguments, {"LD_DEBUG=libs", "LD_DEBUG_OUTPUT=" + dir + "/libs"});
  ReportedRun run{loader.Wait(), ""};
  for (const auto& entry : std::filesystem::directory_iterator(dir)) run.mapped += ReadFile(entry.path());
  std::filesystem::remove_all(dir);
  return run;
}

TEST(Modules, RunsThatNeedNoFrontEndMapNoneOfTheirLibraries) {
  std::string dir = TempDir();
  struct Case {
    std::vector<std::string> extra;
    std::string written;                 // the file it writes, or none
    std::vector<std::string> libraries;  // of the file writers, mapped; none: not their module either
  };
  const Case cases[] = {
      {{}, "", {}},
      // The trace's CRCs are the command's own.
      {{"--trace", dir + "/trace"}, dir + "/trace", {}},
      {{"--shot", "101:" + dir + "/shot.png"}, dir + "/shot.png", {"libpng16", "libz.so"}},
      {{"--record", dir + "/show.gif"}, dir + "/show.gif", {"libgif"}},
      {{"--record", dir + "/frames-%04d.png"}, dir + "/frames-0001.png", {"libpng16", "libz.so"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--headless", "--clock", Clock};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    ReportedRun run = RunReportingLibraries(arguments);
    std::string named = c.extra.empty() ? "a plain run" : c.extra[0];
    ASSERT_EQ(run.result.exitCode, 0) << named << ": " << run.result.err;
    ASSERT_NE(run.mapped.find("libstdc++"), std::string::npos) << "the report lists what was mapped";
    for (const char* library : FrontEndLibraries) {
      EXPECT_EQ(run.mapped.find(library), std::string::npos) << named << " mapped " << library;
    }
    if (!c.written.empty()) {
      EXPECT_TRUE(FileExists(c.written)) << named;
    }
    if (c.libraries.empty()) {
      // Nothing that needs them: none of the file writers' libraries, nor
      // their module.
      for (const char* library : FileLibraries) {
        EXPECT_EQ(run.mapped.find(library), std::string::npos) << named << " mapped " << library;
      }
      EXPECT_EQ(run.mapped.find("loader-files.so"), std::string::npos) << named;
    } else {
      EXPECT_NE(run.mapped.find("loader-files.so"), std::string::npos) << named;
      for (const std::string& library : c.libraries) {
        EXPECT_NE(run.mapped.find(library), std::string::npos) << named << " did not map " << library;
      }
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(Modules, TheMp4RecorderMapsFfmpegOnlyWhenItRecords) {
  // Out of memory at once: the recording is completed with a few images.
  std::string dir = TempDir();
  ReportedRun run = RunReportingLibraries(
      {"--headless", "--clock", Clock, "--memory", "100", "--record", dir + "/show.mp4"});
  EXPECT_EQ(run.result.exitCode, 203) << run.result.err;
  EXPECT_TRUE(FileExists(dir + "/show.mp4"));
  EXPECT_NE(run.mapped.find("loader-mp4.so"), std::string::npos);
  EXPECT_NE(run.mapped.find("libavcodec"), std::string::npos);
  EXPECT_EQ(run.mapped.find("libSDL2"), std::string::npos);
  EXPECT_EQ(run.mapped.find("libchafa"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// A copy of the command in a folder of its own, with what the case puts
// beside it.
class CommandCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir();
    std::filesystem::create_directories(dir_ + "/bin");
    std::filesystem::copy_file(LOADER_BINARY, Command());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Command() const { return dir_ + "/bin/loader"; }
  std::string ModuleBuilt(const std::string& name) const {
    return std::filesystem::path(LOADER_BINARY).parent_path() / ("loader-" + name + ".so");
  }

  ProcessResult Run(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {}) {
    RunningLoader loader;
    loader.binary = Command();
    StartLoader(loader, arguments, environment);
    return loader.Wait();
  }

  // The module as built, but with another interface in it, as a module
  // left from an older build would have.
  void PlantModuleOfAnotherBuild(const std::string& name) {
    std::ifstream in(ModuleBuilt(name), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = bytes.find(LOADER_MODULE_INTERFACE);
    ASSERT_NE(at, std::string::npos) << "the module names its interface";
    bytes[at + std::strlen(LOADER_MODULE_INTERFACE) - 1] ^= 1;
    std::ofstream(dir_ + "/bin/loader-" + name + ".so", std::ios::binary) << bytes;
  }

  std::string dir_;
};

TEST_F(CommandCopy, ACommandWithoutModulesStillTracesTheRun) {
  ProcessResult run = Run({"--headless", "--clock", Clock, "--trace", dir_ + "/run.trace"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadFile(dir_ + "/run.trace"),
            ReadFile(std::string(LOADER_SOURCE_DIR) + "/tests/golden/keyless.trace"));
}

TEST_F(CommandCopy, AMissingOrBrokenModuleIsOneLineAndNoShow) {
  struct Case {
    const char* name;
    std::string broken;  // a file of junk under the module's name, or none
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int exitCode;
    std::vector<std::string> said;
    bool anotherBuild = false;  // not junk: the module built for another interface
  };
  const Case cases[] = {
      {"no MP4 module",
       "",
       {"--headless", "--record", dir_ + "/show.mp4"},
       {},
       2,
       {"show.mp4", "loader-mp4.so", dir_ + "/bin"}},
      {"a broken MP4 module",
       "loader-mp4.so",
       {"--headless", "--record", dir_ + "/show.mp4"},
       {},
       2,
       {"show.mp4", "loader-mp4.so"}},
      {"no window module, a display set",
       "",
       {"--linger", "0"},
       {"DISPLAY=:97", "WAYLAND_DISPLAY="},
       1,
       {"DISPLAY=:97", "loader-window.so"}},
      {"a broken window module, a display set",
       "loader-window.so",
       {"--linger", "0"},
       {"DISPLAY=:97"},
       1,
       {"DISPLAY=:97", "loader-window.so"}},
      // The file writers' module: every output that writes through it is
      // refused before the show.
      {"no file writers' module, a shot",
       "",
       {"--headless", "--shot", "101:" + dir_ + "/shot.png"},
       {},
       2,
       {"shot.png", "loader-files.so", dir_ + "/bin"}},
      {"no file writers' module, a GIF",
       "",
       {"--headless", "--record", dir_ + "/show.gif"},
       {},
       2,
       {"show.gif", "loader-files.so"}},
      {"a broken file writers' module, a PNG sequence",
       "loader-files.so",
       {"--headless", "--record", dir_ + "/frames-%04d.png"},
       {},
       2,
       {"frames-%04d.png", "loader-files.so"}},
      {"an MP4 module of another build",
       "loader-mp4.so",
       {"--headless", "--record", dir_ + "/show.mp4"},
       {},
       2,
       {"show.mp4", "loader-mp4.so", "built for another loader"},
       true},
  };
  for (const Case& c : cases) {
    if (c.anotherBuild) {
      PlantModuleOfAnotherBuild("mp4");
    } else if (!c.broken.empty()) {
      std::FILE* junk = std::fopen((dir_ + "/bin/" + c.broken).c_str(), "w");
      std::fputs("not a shared object\n", junk);
      std::fclose(junk);
    }
    std::vector<std::string> arguments = {"--clock", Clock};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ProcessResult run = Run(arguments, c.environment);
    const char* named = c.name;
    EXPECT_EQ(run.exitCode, c.exitCode) << named << ": " << run.err;
    EXPECT_EQ(Lines(run.err), 1) << named << ": " << run.err;
    for (const std::string& text : c.said) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << named << ": the show must not have run";
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      EXPECT_EQ(entry.path().filename(), "bin") << named << ": left " << entry.path();
    }
    if (!c.broken.empty()) std::filesystem::remove(dir_ + "/bin/" + c.broken);
  }
}

TEST_F(CommandCopy, WithoutADisplayAMissingWindowModuleFallsBackToHeadless) {
  ProcessResult run = Run({"--clock", Clock}, {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.err), 1) << run.err;
  EXPECT_NE(run.err.find("running headless"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("loader-window.so"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Enjoy your stay in DOS"), std::string::npos);
}

TEST_F(CommandCopy, AnInstalledCommandFindsItsModulesInItsLibraryFolder) {
  std::filesystem::create_directories(dir_ + "/lib/loader");
  std::filesystem::copy_file(ModuleBuilt("mp4"), dir_ + "/lib/loader/loader-mp4.so");
  ProcessResult run =
      Run({"--headless", "--clock", Clock, "--memory", "100", "--record", dir_ + "/show.mp4"});
  EXPECT_EQ(run.exitCode, 203) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(FileExists(dir_ + "/show.mp4"));
}

// Where the command looks for a module, only the user or root can have put
// one: a module whose file or folder belongs to another user or may be
// written by others is refused in one line, none of its code run, however
// well it fits (the planted module has this build's interface).
TEST_F(CommandCopy, AModuleThatSomeoneElseCouldHavePlantedIsNeverRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a folder to another user";
  struct Case {
    const char* name;
    std::string folder;  // where the planted module goes
    uid_t folderOwner;
    mode_t folderMode;
    uid_t fileOwner;
    mode_t fileMode;
    const char* said;
  };
  const Case cases[] = {
      {"a library folder of another user's", dir_ + "/lib", 65534, 0755, 0, 0644, "belongs to another user"},
      {"a module folder that others write to", dir_ + "/lib/loader", 0, 0777, 0, 0644, "written by others"},
      {"a module of another user's", dir_ + "/lib/loader", 0, 0755, 65534, 0644, "belongs to another user"},
      {"a module that others write to", dir_ + "/lib/loader", 0, 0755, 0, 0666, "written by others"},
      {"beside the command, another user's", dir_ + "/bin", 0, 0755, 65534, 0644, "belongs to another user"},
      {"beside the command, the folder open to all", dir_ + "/bin", 0, 0777, 0, 0644, "written by others"},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(dir_ + "/lib/loader");
    std::string module = c.folder + "/loader-mp4.so";
    if (c.folder == dir_ + "/lib") module = dir_ + "/lib/loader/loader-mp4.so";
    std::filesystem::copy_file(PLANTED_MODULE, module, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(::chown(c.folder.c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(::chmod(c.folder.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chown(module.c_str(), c.fileOwner, 0), 0);
    ASSERT_EQ(::chmod(module.c_str(), c.fileMode), 0);
    std::string mark = dir_ + "/ran";
    ProcessResult run = Run({"--headless", "--clock", Clock, "--record", dir_ + "/show.mp4"},
                            {"LOADER_TEST_PLANTED_MARK=" + mark});
    EXPECT_EQ(run.exitCode, 2) << c.name << ": " << run.err;
    EXPECT_EQ(Lines(run.err), 1) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(FileExists(mark)) << c.name << ": the planted module's code ran";
    EXPECT_FALSE(FileExists(dir_ + "/show.mp4"));
    ASSERT_EQ(::chmod((dir_ + "/bin").c_str(), 0755), 0);
    ASSERT_EQ(::chown((dir_ + "/bin").c_str(), 0, 0), 0);
    std::filesystem::remove(module);
    std::filesystem::remove_all(dir_ + "/lib");
  }
}

// A module of another build, or a file cut short, is found out from the
// file before any of it runs or is mapped: one line, never a crash (a
// mapped file cut short faults as its pages are touched).
TEST_F(CommandCopy, AModuleIsCheckedFromItsFileBeforeItIsOpened) {
  std::ifstream in(ModuleBuilt("mp4"), std::ios::binary);
  std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 4096u);
  struct Case {
    const char* name;
    std::string bytes;
    const char* said;
  };
  const Case cases[] = {
      {"an empty file", "", "too short"},
      {"the first bytes", whole.substr(0, 16), "too short"},
      {"the headers only", whole.substr(0, 4096), "cut short"},
      {"half", whole.substr(0, whole.size() / 2), "cut short"},
      {"all but its last byte", whole.substr(0, whole.size() - 1), "cut short"},
      {"another build's", ReadFile(PLANTED_OTHER_BUILD), "built for another loader"},
  };
  std::string mark = dir_ + "/ran";
  for (const Case& c : cases) {
    std::ofstream(dir_ + "/bin/loader-mp4.so", std::ios::binary) << c.bytes;
    ProcessResult run = Run({"--headless", "--clock", Clock, "--record", dir_ + "/show.mp4"},
                            {"LOADER_TEST_PLANTED_MARK=" + mark});
    EXPECT_EQ(run.exitCode, 2) << c.name << ": " << run.err;
    EXPECT_EQ(Lines(run.err), 1) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find("loader-mp4.so"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(FileExists(mark)) << c.name << ": its code ran";
    EXPECT_EQ(run.out, "") << c.name;
  }
}

// Without /proc the command still knows its own place from the name it was
// started by, and never looks in the current folder: a module planted
// there does not run, and the command's own module records.
TEST(Modules, WithoutProcAModuleInTheCurrentFolderIsNeverRun) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime reads its options and checks for leaks through
  // /proc, and fails at the end without it.
  GTEST_SKIP() << "a sanitizers' build cannot run without /proc";
#endif
  std::string dir = TempDir();
  std::filesystem::copy_file(PLANTED_MODULE, dir + "/loader-mp4.so");
  std::filesystem::copy_file(PLANTED_MODULE, dir + "/loader-window.so");
  std::string mark = dir + "/ran";
  RunningLoader loader;
  loader.workingDir = dir;
  loader.wrapper = {
      "/usr/bin/unshare", "-m", "/bin/sh", "-c", "umount -l /proc || exit 99; exec \"$@\"", "sh"};
  StartLoader(loader, {"--headless", "--clock", Clock, "--keys", "0:esc", "--record", dir + "/show.mp4"},
              {"LOADER_TEST_PLANTED_MARK=" + mark});
  ProcessResult run = loader.Wait(60000);
  if (run.exitCode == 99 || (run.exitCode != 0 && run.err.find("unshare") != std::string::npos)) {
    GTEST_SKIP() << "no mount namespace of the test's own here";
  }
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(FileExists(mark)) << "the module in the current folder ran";
  EXPECT_TRUE(FileExists(dir + "/show.mp4")) << run.err;
  std::filesystem::remove_all(dir);
}

}  // namespace
