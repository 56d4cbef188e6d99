// Screenshots: where they go (the folder asked for, the user's pictures
// folder, the current one) and that a new one never takes an existing
// file's name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "host/picture/screenshot.h"
#include "tests/run_process.h"

namespace {

using testing_support::Entries;
using testing_support::ReadFile;
using testing_support::TempDir;

// Sets environment variables for one test and puts them back after it.
class ScopedEnvironment {
 public:
  // The old value is copied before setenv runs, since that call may make the pointer from getenv
  // invalid.
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    // Newest first, so that a name set twice ends with its first value: if X became A and then B,
    // the list holds X, A, and going backwards restores A and then X.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) {
        ::setenv(it->name.c_str(), it->value.c_str(), 1);
      } else {
        ::unsetenv(it->name.c_str());
      }
    }
  }

 private:
  struct Saved {
    std::string name;
    // Tells a variable that was unset from one that was empty; the first must be removed again,
    // not set to "".
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

// The stream is a temporary, closed at the end of the statement, so the text is in the file before
// the next line of a test reads it.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Eight pixels for 4 by 2, all of index 1, and six palette bytes, which make two colours of three
// bytes, so index 1 has an entry.
host::Picture SmallPicture() {
  return host::Picture{4, 2, std::vector<uint8_t>(8, 1), std::vector<uint8_t>(6, 9)};
}

TEST(Screenshots, TheNextFreeNameNeverReplacesAFile) {
  std::string folder = TempDir();
  const std::string stem = "loader-20261224-123456";
  // Number 2 is taken before anything is saved, so the saves must step over it: the plain stem,
  // then -3, then -4.
  Write(folder + "/" + stem + "-2.png", "someone else's");
  std::string error;
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    auto path = host::SaveScreenshot(SmallPicture(), folder, stem, error);
    ASSERT_TRUE(path) << error;
    paths.push_back(*path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{folder + "/" + stem + ".png", folder + "/" + stem + "-3.png",
                                             folder + "/" + stem + "-4.png"}));
  EXPECT_EQ(ReadFile(folder + "/" + stem + "-2.png"), "someone else's");
  // Each file is read back, so a name returned without a whole picture behind it would fail.
  for (const std::string& path : paths) {
    host::IndexedImage image;
    ASSERT_TRUE(host::ReadIndexedPng(path, image, error)) << error;
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.pixels, SmallPicture().pixels);
  }
  // Three pictures and the file that was there before.
  EXPECT_EQ(Entries(folder).size(), 4u) << "no temporary file is left";
}

TEST(Screenshots, AFolderThatCannotTakeThemIsOneLineAndLeavesNothing) {
  std::string error;
  EXPECT_FALSE(host::SaveScreenshot(SmallPicture(), "/nonexistent-folder", "loader-x", error));
  // The message must name the full path that was tried, not just the folder.
  EXPECT_NE(error.find("/nonexistent-folder/loader-x.png"), std::string::npos) << error;
  EXPECT_FALSE(host::CanSaveScreenshotsIn("/nonexistent-folder", error));
  EXPECT_NE(error.find("/nonexistent-folder"), std::string::npos) << error;
  std::string file = TempDir() + "/a-file";
  // The path exists but is a plain file, so a check for mere existence would wrongly accept it.
  Write(file, "");
  EXPECT_FALSE(host::CanSaveScreenshotsIn(file, error)) << "a file is no folder";
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_TRUE(host::CanSaveScreenshotsIn(TempDir(), error)) << error;
}

TEST(Screenshots, ThePicturesFolderFromTheEnvironmentOrUserDirs) {
  std::string home = TempDir();
  // The folders must really exist, because PicturesFolder gives no folder for a path that leads
  // nowhere.
  ASSERT_EQ(::mkdir((home + "/.config").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((home + "/Pictures").c_str(), 0755), 0);
  std::string elsewhere = TempDir();
  struct Case {
    const char* what;
    std::string variable;  // XDG_PICTURES_DIR
    std::string userDirs;  // the line in user-dirs.dirs; empty: no file
    // Without a trailing slash, whatever the setting had; nullopt when no usable folder is named.
    std::optional<std::string> folder;
  };
  // The first case sets both sources to different folders to show that the variable wins over the
  // file. The others set at most one, so each result can come from one source only.
  const Case cases[] = {
      {"the variable", elsewhere, "XDG_PICTURES_DIR=\"$HOME/Pictures\"", elsewhere},
      {"the variable with a slash", elsewhere + "/", "", elsewhere},
      {"a variable naming nothing", home + "/missing", "", std::nullopt},
      {"user-dirs under HOME", "", "XDG_PICTURES_DIR=\"$HOME/Pictures\"", home + "/Pictures"},
      {"user-dirs, indented", "", "  XDG_PICTURES_DIR=\"$HOME/Pictures/\"", home + "/Pictures"},
      {"user-dirs absolute", "", "XDG_PICTURES_DIR=\"" + elsewhere + "\"", elsewhere},
      {"user-dirs naming home: none", "", "XDG_PICTURES_DIR=\"$HOME/\"", std::nullopt},
      {"user-dirs relative: ignored", "", "XDG_PICTURES_DIR=\"Pictures\"", std::nullopt},
      {"user-dirs without the closing quote", "", "XDG_PICTURES_DIR=\"$HOME/Pictures", std::nullopt},
      {"user-dirs of another folder only", "", "XDG_DESKTOP_DIR=\"$HOME/Pictures\"", std::nullopt},
      {"the last assignment counts", "",
       "XDG_PICTURES_DIR=\"$HOME/nothing\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"", home + "/Pictures"},
      {"no user-dirs", "", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so its destructor restores the variables before the next case
    // starts.
    ScopedEnvironment environment;
    environment.Set("HOME", home);
    // Empty counts as unset, which sends the search to .config under HOME.
    environment.Set("XDG_CONFIG_HOME", "");
    environment.Set("XDG_PICTURES_DIR", c.variable);
    // A file from the case before would otherwise be read again; the last case, which expects
    // none, follows one that writes it.
    std::remove((home + "/.config/user-dirs.dirs").c_str());
    if (!c.userDirs.empty())
      Write(home + "/.config/user-dirs.dirs", "# written by a test\n" + c.userDirs + "\n");
    EXPECT_EQ(host::PicturesFolder(), c.folder);
  }
}

TEST(Screenshots, TheFolderAskedForElseThePicturesFolderElseTheCurrentOneInFull) {
  std::string home = TempDir();
  ScopedEnvironment environment;
  environment.Set("HOME", home);
  // This folder is not made until later, so at first no user-dirs file can be found and the
  // current folder is the answer.
  environment.Set("XDG_CONFIG_HOME", home + "/config");
  environment.Set("XDG_PICTURES_DIR", "");
  char current[4096];
  ASSERT_NE(::getcwd(current, sizeof current), nullptr);
  EXPECT_EQ(host::ScreenshotFolder(""), current) << "no pictures folder: the current one";
  // A relative folder is put under the current one and loses its slash; the test does not create
  // it, so the name is worked out without it.
  EXPECT_EQ(host::ScreenshotFolder("shots/"), std::string(current) + "/shots");
  EXPECT_EQ(host::ScreenshotFolder("/tmp/"), "/tmp");
  ASSERT_EQ(::mkdir((home + "/config").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((home + "/config/Shots").c_str(), 0755), 0);
  // $HOME stands for the home folder even though the file itself is found through XDG_CONFIG_HOME.
  Write(home + "/config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/config/Shots\"\n");
  EXPECT_EQ(host::ScreenshotFolder(""), home + "/config/Shots") << "the user-dirs of XDG_CONFIG_HOME";
  // The user-dirs file still names Shots, so this shows the variable coming before it.
  environment.Set("XDG_PICTURES_DIR", home + "/config");
  EXPECT_EQ(host::ScreenshotFolder(""), home + "/config");
  EXPECT_EQ(host::ScreenshotFolder("/tmp"), "/tmp") << "the folder asked for comes first";
}

}  // namespace
