// tools/make_icons as the build runs it: square icons of the logo's large
// letters, shown at 4:3 and centred on black, and its refusals.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/run_process.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TempDir;

struct ToolRun {
  // Stays -1 unless the shell ran and exited normally, so it can't be mistaken for one of the
  // tool's own exit codes.
  int exitCode = -1;
  std::string err;
};

// The arguments reach the shell as they stand, so callers must put single quotes around each path
// themselves.
ToolRun MakeIcons(const std::string& arguments) {
  std::string dir = TempDir();
  std::string err = dir + "/err";
  int status =
      std::system((std::string("'") + MAKE_ICONS_BINARY + "' " + arguments + " 2>'" + err + "'").c_str());
  // The error text has to be read here, before its folder is removed below.
  ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(err)};
  std::filesystem::remove_all(dir);
  return run;
}

// The quotes are part of the string, for the shell; code that opens the logo directly must build
// the path without them.
const std::string Logo = std::string("'") + LOADER_SOURCE_DIR + "/art/logo.png'";

struct Icon {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool Lit(int x, int y) const {
    // Three bytes a pixel with no padding between rows: in a 16 wide image, pixel (2, 1) starts at
    // byte (1 * 16 + 2) * 3 = 54.
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return p[0] + p[1] + p[2] > 0;
  }
};

// A file that can't be read comes back with width and height 0, so the caller's size assertions
// report it.
Icon ReadIcon(const std::string& path) {
  Icon icon;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return icon;
  // Must be set between the two libpng calls: the first fills in the file's own format, and both
  // PNG_IMAGE_SIZE and the conversion in the second follow this one.
  png.format = PNG_FORMAT_RGB;
  icon.rgb.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, icon.rgb.data(), 0, nullptr) == 0) return icon;
  icon.width = static_cast<int>(png.width);
  icon.height = static_cast<int>(png.height);
  return icon;
}

struct Box {
  int left, top, width, height;
};

// The lit pixels of the first band of rows that has any.
Box FirstBand(const Icon& image) {
  // These starting values make an image with no lit pixel give a width of 0 or less: 16 pixels
  // wide gives -1 - 16 + 1 = -16.
  int left = image.width, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    bool lit = false;
    for (int x = 0; x < image.width; ++x) {
      if (!image.Lit(x, y)) continue;
      lit = true;
      left = std::min(left, x), right = std::max(right, x);
    }
    if (lit && top < 0) top = y;
    if (lit) bottom = y;
    // The first dark row below the band ends the search, so in the logo the small glyphs further
    // down don't stretch the box.
    if (!lit && top >= 0) break;
  }
  // Both ends are inclusive, hence the + 1: rows 10 to 12 are 3 high.
  return {left, top, right - left + 1, bottom - top + 1};
}

TEST(MakeIcons, TheLargeLettersAt4To3CentredOnBlackInEachSize) {
  Icon logo = ReadIcon(std::string(LOADER_SOURCE_DIR) + "/art/logo.png");
  ASSERT_EQ(logo.width, 320);
  Box letters = FirstBand(logo);
  ASSERT_LT(letters.top + letters.height, 145) << "the band above the small glyphs";
  // As the monitor shows them, each pixel 1.2 times as tall as wide.
  double shape = letters.width / (letters.height * 1.2);

  std::string dir = TempDir();
  // Every %d is the size, here in the folder's name and the file's.
  for (const char* size : {"16", "48", "512"})
    ASSERT_EQ(std::system(("mkdir -p " + dir + "/" + size).c_str()), 0);
  ToolRun run = MakeIcons(Logo + " '" + dir + "/%d/icon-%d.png' 16 48 512");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (int size : {16, 48, 512}) {
    SCOPED_TRACE(size);
    Icon icon = ReadIcon(dir + "/" + std::to_string(size) + "/icon-" + std::to_string(size) + ".png");
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    Box drawn = FirstBand(icon);
    ASSERT_GT(drawn.width, 0) << "the letters are drawn";
    // Centred, within a pixel, with black around them, 7/8 of the icon wide.
    EXPECT_NEAR(drawn.left, size - drawn.left - drawn.width, 1);
    // The second value is the margin below the letters, compared with the one above.
    EXPECT_NEAR(drawn.top, size - drawn.top - drawn.height, 1);
    EXPECT_GT(drawn.left, 0);
    EXPECT_GT(drawn.top, 0);
    // The widths expected are 14, 42 and 448 pixels.
    EXPECT_NEAR(drawn.width, size * 7 / 8.0, 1.5);
    // Blended edges make a small icon's box a pixel larger than its letters.
    EXPECT_NEAR(static_cast<double>(drawn.width) / drawn.height, shape, size >= 48 ? 0.06 : 0.3);
  }
  std::filesystem::remove_all(dir);
}

TEST(MakeIcons, RefusesBadArgumentsInOneLineAndWritesNothing) {
  std::string dir = TempDir();
  // Exit code 2 goes with a bad command line, 1 with a file that can't be read or written.
  struct Case {
    std::string arguments;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {Logo + " '" + dir + "/icon-%d.png'", 2, "usage: make_icons"},
      {Logo + " '" + dir + "/icon-%d.png' 16 0", 2, "bad size '0'"},
      {Logo + " '" + dir + "/icon-%d.png' 16 5000", 2, "bad size '5000'"},
      {Logo + " '" + dir + "/icon-%d.png' 16x", 2, "bad size '16x'"},
      {Logo + " '" + dir + "/icon.png' 16 32", 2, "has no %d"},
      {"'" + dir + "/none.png' '" + dir + "/icon-%d.png' 16", 1, "none.png"},
      {Logo + " '" + dir + "/no/such/folder/icon-%d.png' 16", 1, "icon-16.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ToolRun run = MakeIcons(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // Checked after all the cases, which share this folder. Several give a good 16 before the bad
  // size, so an icon written before the whole list was checked would show up here.
  EXPECT_FALSE(FileExists(dir + "/icon-16.png"));
  EXPECT_FALSE(FileExists(dir + "/icon.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
