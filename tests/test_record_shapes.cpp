// Every PNG a run writes carries its pixels' shape (pHYs), and a PNG
// sequence has one size from its first frame to its closing still.
#include <gtest/gtest.h>

#include "host/picture/png_file.h"
#include "tests/record/record_support.h"
#include "tests/run_process.h"

namespace {

using testing_support::Downscaled;
using testing_support::RunLoader;
using testing_support::TempDir;

const char* const Clock = "12:34:56.78";
constexpr uint32_t ClosingFrame = 1268 + 210;  // the last of a keyless run's PNG sequence

host::IndexedImage ReadPng(const std::string& path) {
  host::IndexedImage png;
  std::string error;
  EXPECT_TRUE(host::ReadIndexedPng(path, png, error)) << error;
  return png;
}

TEST(RecordedShapes, EveryPngCarriesItsPixelsShape) {
  std::string dir = TempDir();
  ASSERT_EQ(RunLoader({"--headless", "--clock", Clock, "--shot", "101:" + dir + "/shot.png"}).exitCode, 0);
  host::IndexedImage shot = ReadPng(dir + "/shot.png");
  struct Case {
    std::vector<std::string> options;
    std::string file;  // under dir
    uint32_t width, height, aspectX, aspectY;
  };
  const Case cases[] = {
      {{"--shot", "101:" + dir + "/a.png"}, "a.png", 320, 200, 6, 5},
      {{"--shot", "101:" + dir + "/b.png", "--square-pixels"}, "b.png", 320, 200, 1, 1},
      {{"--record", dir + "/c%d.png", "--record-scale", "1"}, "c101.png", 320, 200, 6, 5},
      {{"--record", dir + "/d%d.png", "--record-scale", "3", "--square-pixels"}, "d101.png", 960, 600, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> arguments = {"--headless", "--clock", Clock};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    auto run = RunLoader(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    host::IndexedImage png = ReadPng(dir + "/" + c.file);
    EXPECT_EQ(std::make_pair(png.width, png.height), std::make_pair(c.width, c.height));
    EXPECT_EQ(std::make_pair(png.aspectX, png.aspectY), std::make_pair(c.aspectX, c.aspectY));
    auto image = Downscaled(png.pixels, static_cast<int>(png.width), static_cast<int>(png.height),
                            static_cast<int>(png.width / 320));
    ASSERT_TRUE(image);
    EXPECT_TRUE(*image == shot.pixels) << "image 101 as --shot writes it, by whole multiples";
    EXPECT_EQ(png.palette, shot.palette);
    if (c.file[0] == 'c' || c.file[0] == 'd') {
      std::string still = dir + "/" + c.file.substr(0, 1) + std::to_string(ClosingFrame) + ".png";
      host::IndexedImage closing = ReadPng(still);
      EXPECT_EQ(std::make_pair(closing.width, closing.height), std::make_pair(c.width, c.height))
          << "the closing still at the sequence's size";
      EXPECT_EQ(std::make_pair(closing.aspectX, closing.aspectY), std::make_pair(c.aspectX, c.aspectY));
    }
  }
}

}  // namespace
