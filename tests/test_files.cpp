// The files' room: values escaped for a one-line message, temporaries that
// fit any name that fits, and files moved into place as one.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/files/printable.h"
#include "host/files/temporaries.h"
#include "host/files/temporary_folder.h"
#include "tests/run_process.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

// What reaches the terminal is text in its own order: controls, stray bytes
// and the characters that turn or break the line are escaped; other
// characters stay.
TEST(Printable, EscapesWhatWouldActOnTheTerminalOrTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain name.png", "plain name.png"},
      {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},
      {"\xff\xfe", "\\xff\\xfe"},
      // The right-to-left override, which would show "gnp.exe" as "exe.png".
      {"x\xe2\x80\xaegnp.exe", "x\\xe2\\x80\\xaegnp.exe"},
      {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad",
       "\\xe2\\x80\\xaa\\xe2\\x80\\xab\\xe2\\x80\\xac\\xe2\\x80\\xad"},
      {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
       "\\xe2\\x81\\xa6\\xe2\\x81\\xa7\\xe2\\x81\\xa8\\xe2\\x81\\xa9"},
      {"\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xd8\\x9c"},
      // The line and paragraph separators break the line.
      {"a\xe2\x80\xa8"
       "b\xe2\x80\xa9",
       "a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9"},
      // Their neighbours are printable: an en dash, a bullet, an ellipsis.
      {"\xe2\x80\x93\xe2\x80\xa2\xe2\x80\xa6\xe2\x81\xb0",
       "\xe2\x80\x93\xe2\x80\xa2\xe2\x80\xa6\xe2\x81\xb0"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(host::Printable(text), shown) << shown;
}

// A name of up to NAME_MAX bytes has a temporary beside it, though the
// temporary's name adds to it; the temporary is renamed to it whole.
TEST(Temporaries, AnyNameThatFitsHasATemporary) {
  std::string dir = TempDir();
  for (size_t length : {1, 200, NAME_MAX - 15, NAME_MAX - 14, 250, NAME_MAX}) {
    std::string target = dir + "/" + std::string(length, 'n');
    std::string temporary;
    int descriptor = host::CreateTemporaryFile(target, temporary);
    ASSERT_GE(descriptor, 0) << length << ": " << std::strerror(errno);
    ::close(descriptor);
    EXPECT_EQ(temporary.rfind(dir + "/", 0), 0u) << "beside its target";
    EXPECT_LE(temporary.size() - dir.size() - 1, static_cast<size_t>(NAME_MAX)) << length;
    ASSERT_TRUE(host::KeepTemporary(temporary, target)) << length << ": " << std::strerror(errno);
    EXPECT_TRUE(testing_support::FileExists(target));
    std::string folder;
    ASSERT_TRUE(host::CreateTemporaryFolder(target, folder)) << length << ": " << std::strerror(errno);
    host::RemoveTemporary(folder);
    std::filesystem::remove(target);
  }
  EXPECT_EQ(testing_support::Entries(dir), std::vector<std::string>{});
  std::filesystem::remove_all(dir);
}

// A kept temporary replaces what is under its target as a rename would: a
// file there gives way to it and is gone, a link is replaced and not what
// it points to, a folder refuses it; a folder of its own moves in whole.
TEST(Temporaries, KeptOverWhatIsThereAsARenameWould) {
  enum class There { Nothing, File, Link, Folder };
  struct Case {
    There there;
    bool folder;  // the temporary is a folder
    bool kept;
  };
  for (Case c : {Case{There::Nothing, false, true}, Case{There::File, false, true},
                 Case{There::Link, false, true}, Case{There::Folder, false, false},
                 Case{There::Nothing, true, true}, Case{There::File, true, false}}) {
    SCOPED_TRACE(static_cast<int>(c.there) * 2 + c.folder);
    std::string dir = TempDir();
    std::string target = dir + "/out";
    std::string pointee = dir + "/pointee";
    switch (c.there) {
      case There::Nothing: break;
      case There::File: std::ofstream(target) << "old"; break;
      case There::Link:
        std::ofstream(pointee) << "pointed at";
        std::filesystem::create_symlink(pointee, target);
        break;
      case There::Folder: std::filesystem::create_directory(target); break;
    }
    std::string temporary;
    if (c.folder) {
      ASSERT_TRUE(host::CreateTemporaryFolder(target, temporary));
      std::ofstream(temporary + "/inside") << "new";
    } else {
      int descriptor = host::CreateTemporaryFile(target, temporary);
      ASSERT_GE(descriptor, 0);
      ASSERT_EQ(::write(descriptor, "new", 3), 3);
      ::close(descriptor);
    }
    EXPECT_EQ(host::KeepTemporary(temporary, target), c.kept);
    if (!c.kept) host::RemoveTemporary(temporary);
    std::vector<std::string> left = testing_support::Entries(dir);
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {"out"};
    if (c.there == There::Link) expected.push_back("pointee");
    EXPECT_EQ(left, expected) << "the old file and the temporary gone";
    std::string kept = c.folder ? target + "/inside" : target;
    if (c.kept) {
      EXPECT_FALSE(std::filesystem::is_symlink(target));
      EXPECT_EQ(ReadFile(kept), "new");
    } else if (c.there == There::Folder) {
      EXPECT_TRUE(std::filesystem::is_directory(target));
      EXPECT_TRUE(std::filesystem::is_empty(target));
    } else {
      EXPECT_EQ(ReadFile(target), "old");
    }
    if (c.there == There::Link) {
      EXPECT_EQ(ReadFile(pointee), "pointed at");
    }
    std::filesystem::remove_all(dir);
  }
}
// Files moved out together: all take their names and the old files (and
// the further ones replaced) go; or a move fails, and every old file is
// back under its name as it was, the new ones in the folder.
TEST(TemporaryFolders, FilesMoveOutTogetherOrNotAtAll) {
  struct Case {
    const char* name;
    std::vector<std::string> old;  // files there before, by name
    std::vector<std::string> replaced;
    const char* folderAt;  // a target that is a folder, or none
    bool moved;
  };
  const Case cases[] = {
      {"into an empty folder", {}, {}, nullptr, true},
      {"over older files and a longer set's tail", {"1", "2", "3", "4", "5"}, {"4", "5"}, nullptr, true},
      {"a target is a folder", {"1", "3", "4"}, {"4"}, "2", false},
      {"the last target is a folder", {"1", "2"}, {}, "3", false},
  };
  for (const Case& c : cases) {
    std::string dir = TempDir();
    for (const std::string& name : c.old) std::ofstream(dir + "/" + name) << "old " << name;
    if (c.folderAt != nullptr) std::filesystem::create_directory(dir + "/" + c.folderAt);
    host::TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(folder.Create(dir + "/set", "set", error)) << error;
    std::vector<host::TemporaryFolder::Move> moves;
    for (const char* name : {"1", "2", "3"}) {
      std::ofstream(folder.Path() + "/new" + name) << "new " << name;
      moves.push_back({std::string("new") + name, dir + "/" + name});
    }
    std::vector<std::string> replaced;
    for (const std::string& name : c.replaced) replaced.push_back(dir + "/" + name);
    EXPECT_EQ(folder.MoveOutTogether(moves, replaced, error), c.moved) << c.name;
    folder.Remove();
    std::vector<std::string> names = testing_support::Entries(dir);
    std::sort(names.begin(), names.end());
    if (c.moved) {
      EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3"})) << c.name;
      for (const char* name : {"1", "2", "3"})
        EXPECT_EQ(ReadFile(dir + "/" + name), std::string("new ") + name);
    } else {
      EXPECT_NE(error.find(std::string(c.folderAt) + ": Is a directory"), std::string::npos) << error;
      std::vector<std::string> expected = c.old;
      expected.push_back(c.folderAt);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names, expected) << c.name << ": the old files and nothing else";
      for (const std::string& name : c.old) EXPECT_EQ(ReadFile(dir + "/" + name), "old " + name) << c.name;
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
