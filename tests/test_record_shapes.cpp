// Every PNG a run writes carries its pixels' shape (pHYs), and each
// capture has one frame for the graphics and the text screen alike: 640 x
// 400 by default, 1600 x 1200 at 4:3, each graphics pixel a whole block.
#include <gtest/gtest.h>

#include "host/picture/capture_frame.h"
#include "host/picture/png_file.h"
#include "tests/record/record_support.h"
#include "tests/run_process.h"

namespace {

using testing_support::Downscaled;
using testing_support::GifFrame;
using testing_support::IndicesShowTheColours;
using testing_support::ReadGif;
using testing_support::RunLoader;
using testing_support::TempDir;

// Given to each run of the loader here, so that the runs start at one time of day and their
// pictures can be compared with each other.
const char* const Clock = "12:34:56.78";
// Comes to 1478, which goes into file names: the closing still of the sequence d%d.png is
// d1478.png.
constexpr uint32_t ClosingFrame = 1268 + 210;  // the last of a keyless run's PNG sequence

// Uses EXPECT rather than ASSERT because gtest's ASSERT can only return from a void function.
// After a failed read the test goes on with whatever image the reader left, so later size checks
// may fail too.
host::IndexedImage ReadPng(const std::string& path) {
  host::IndexedImage png;
  std::string error;
  EXPECT_TRUE(host::ReadIndexedPng(path, png, error)) << error;
  return png;
}

TEST(RecordedShapes, EveryPngCarriesItsPixelsShape) {
  std::string dir = TempDir();
  // This shot of image 101 is the reference: every case below, once scaled back to 320 x 200, must
  // have the same pixels and palette.
  ASSERT_EQ(RunLoader({"--headless", "--clock", Clock, "--shot", "101:" + dir + "/shot.png"}).exitCode, 0);
  host::IndexedImage shot = ReadPng(dir + "/shot.png");
  struct Case {
    std::vector<std::string> options;
    std::string file;  // under dir
    uint32_t width, height, aspectX, aspectY;
  };
  // The aspect is pixels per unit across and down. With 6 and 5, 320 x 200 shows as 320/6 to
  // 200/5, about 53.3 to 40, which is 4:3. Enlarging by 3 in both directions leaves the ratio
  // alone, so only --square-pixels changes it to 1:1.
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
    // The block size comes from the width alone: 320 gives 1, 960 gives 3.
    auto image = Downscaled(png.pixels, static_cast<int>(png.width), static_cast<int>(png.height),
                            static_cast<int>(png.width / 320));
    ASSERT_TRUE(image);
    EXPECT_TRUE(*image == shot.pixels) << "image 101 as --shot writes it, by whole multiples";
    EXPECT_EQ(png.palette, shot.palette);
    // Only the cases recorded as sequences, c and d, have a closing still; a and b are single
    // shots.
    if (c.file[0] == 'c' || c.file[0] == 'd') {
      std::string still = dir + "/" + c.file.substr(0, 1) + std::to_string(ClosingFrame) + ".png";
      host::IndexedImage closing = ReadPng(still);
      EXPECT_EQ(std::make_pair(closing.width, closing.height), std::make_pair(c.width, c.height))
          << "the closing still at the sequence's size";
      EXPECT_EQ(std::make_pair(closing.aspectX, closing.aspectY), std::make_pair(c.aspectX, c.aspectY));
    }
  }
}

// The closing text screen of a keyless run, 720 x 400 as the VGA draws it.
host::Picture KeylessTextScreen() {
  // The program runs inside the test process here, so the expected text comes from the machine's
  // own state and not from a file the loader wrote.
  vpc::Machine machine(testing_support::TestConfig());
  EXPECT_EQ(vpc::RunProgram(machine), 0);
  host::Picture text;
  host::TextPicture(machine, {true, true}, text);
  return text;
}

// A graphics screen whose neighbours all differ, so that a block drawn a
// pixel too wide or too narrow shows.
host::Picture Checked() {
  host::Picture picture{320, 200, std::vector<uint8_t>(64000), std::vector<uint8_t>(768)};
  for (int y = 0; y < 200; ++y) {
    // A step right changes the value by 7 and a step down by 13, modulo 256, so neither can give
    // an equal neighbour: (0,0) is 0, (1,0) is 7 and (0,1) is 13.
    for (int x = 0; x < 320; ++x) picture.pixels[static_cast<size_t>(y) * 320 + x] = (x * 7 + y * 13) & 0xFF;
  }
  // The bytes wrap at 256, yet the 256 colours all differ: colour n starts with 15n modulo 256,
  // and 15 is odd, so no two start alike.
  for (size_t i = 0; i < 768; ++i) picture.palette[i] = static_cast<uint8_t>(i * 5);
  return picture;
}

// Each shape's block and frame, and what goes into the frame: the graphics
// pixel for pixel as whole blocks, the text screen at the same size.
TEST(CaptureFrames, EachShapeHasOneFrameForTheGraphicsAndTheText) {
  struct Case {
    int scale;
    host::CaptureAspect aspect;
    bool squarePixels;
    int blockWidth, blockHeight;
  };
  using enum host::CaptureAspect;
  // Scale 0 takes the shape's default block: 2 x 2 when wide, 5 x 6 at 4:3, where 320 x 5 by 200 x
  // 6 gives 1600 x 1200. Other scales multiply the basic block, so 2 at 4:3 gives 10 x 12. Square
  // pixels at 4:3 fall back to 2 x 2.
  const Case cases[] = {
      {0, Wide, false, 2, 2},        {1, Wide, false, 1, 1},          {3, Wide, false, 3, 3},
      {0, FourByThree, false, 5, 6}, {2, FourByThree, false, 10, 12}, {0, FourByThree, true, 2, 2},
      {0, Wide, true, 2, 2},
  };
  const host::Picture graphics = Checked();
  const host::Picture text = KeylessTextScreen();
  host::Picture eightDots;
  // Narrows the 720-dot screen to 640 dots, 80 columns of 8 instead of 9, for comparison in the
  // frames that are whole multiples of 640 x 400.
  host::EightDotText(text, eightDots);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + (c.aspect == Wide ? " 16:10" : " 4:3") +
                 (c.squarePixels ? " square" : ""));
    host::Shape block = host::PixelBlock(c.scale, c.aspect, c.squarePixels);
    EXPECT_EQ(std::make_pair(block.width, block.height), std::make_pair(c.blockWidth, c.blockHeight));
    const int width = 320 * c.blockWidth, height = 200 * c.blockHeight;
    host::Picture framed;
    host::PictureInFrame(graphics, block, framed);
    ASSERT_EQ(std::make_pair(framed.width, framed.height), std::make_pair(width, height));
    // Undoing the enlargement must give back the very pixels that went in, so this catches both
    // uneven blocks and shifted ones.
    auto back = Downscaled(framed.pixels, width, height, c.blockWidth, c.blockHeight);
    ASSERT_TRUE(back) << "every pixel a whole block";
    EXPECT_TRUE(*back == graphics.pixels);
    EXPECT_EQ(framed.palette, graphics.palette);
    host::Picture textFramed;
    host::PictureInFrame(text, block, textFramed);
    EXPECT_EQ(std::make_pair(textFramed.width, textFramed.height), std::make_pair(width, height))
        << "the text screen in the graphics' frame";
    // The text has 16 colours of 3 bytes, 48 in all. The framed palette may be longer, so only its
    // start is compared.
    EXPECT_EQ(std::vector<uint8_t>(textFramed.palette.begin(), textFramed.palette.begin() + 48),
              text.palette);
    // Holds for 640 x 400, where a dot is one pixel, and for 3200 x 2400, where it is 5 x 6. The
    // frames of 320 x 200, 960 x 600 and 1600 x 1200 take the other branch.
    if (width % 640 == 0 && height % 400 == 0) {
      auto cells = Downscaled(textFramed.pixels, width, height, width / 640, height / 400);
      ASSERT_TRUE(cells) << "each dot of the 8-dot cells a whole block";
      EXPECT_TRUE(*cells == eightDots.pixels);
    } else {
      // Scaled sharply: every row of dots is still there, the text's
      // first line where the frame begins.
      int lit = 0;
      // The screen has 25 rows of text, so height / 25 is one row: 48 lines of 1200. At 1600 wide
      // more than 1536 of its pixels, 2 percent, must be other than colour 0.
      for (int y = 0; y < height / 25; ++y) {
        for (int x = 0; x < width; ++x) lit += textFramed.pixels[static_cast<size_t>(y) * width + x] != 0;
      }
      EXPECT_GT(lit, width * (height / 25) / 50) << "the first row of text at the top of the frame";
    }
  }
}

// The captures a run writes, each with its frame for the images and the
// closing text, every image of them in whole blocks.
struct RecordedShape {
  std::vector<std::string> options;
  // Ends in .gif, or in -%d.png exactly, because the check cuts those 7 characters off to find the
  // single frames.
  std::string name;  // the recording, in a folder of its own
  int width, height, blockWidth, blockHeight;
  // Left at 0 for a GIF, where they are not looked at.
  uint32_t aspectX, aspectY;  // a PNG's pHYs
};

void CheckRecordedShape(const RecordedShape& c) {
  SCOPED_TRACE(c.name);
  const std::string dir = TempDir();
  ASSERT_EQ(RunLoader({"--headless", "--clock", Clock, "--shot", "1:" + dir + "/1.png"}).exitCode, 0);
  const host::IndexedImage first = ReadPng(dir + "/1.png");
  std::vector<std::string> arguments = {"--headless", "--clock", Clock, "--record", dir + "/" + c.name};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  auto run = RunLoader(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  host::Picture expectedText;
  // Built directly at the frame's final size, so the recording's closing text can be compared byte
  // for byte without scaling it back.
  host::TextInFrame(KeylessTextScreen(), c.width, c.height, expectedText);
  if (c.name.ends_with(".gif")) {
    int width = 0, height = 0, images = 0;
    // An ASSERT inside this callback leaves only the callback, so the reading goes on with the
    // next frame. The last frame is the closing text and returns early, uncounted.
    ASSERT_TRUE(ReadGif(dir + "/" + c.name, width, height, [&](const GifFrame& frame) {
      ASSERT_TRUE(IndicesShowTheColours(frame)) << "frame " << frame.index << " shows one image";
      if (frame.last) {
        EXPECT_TRUE(frame.canvas == expectedText.pixels) << "the closing text in the same frame";
        return;
      }
      auto screen = Downscaled(frame.canvas, width, height, c.blockWidth, c.blockHeight);
      ASSERT_TRUE(screen) << "image " << frame.image << ": every pixel a whole block";
      if (frame.image == 1) {
        EXPECT_TRUE(*screen == first.pixels) << "image 1 as --shot writes it";
      }
      ++images;
    }));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(c.width, c.height));
    // Guards against a recording with too few images, for which the checks in the callback would
    // pass having seen little.
    EXPECT_GT(images, 600);
    return;
  }
  // For wide-%d.png this leaves wide, and frame 700 is then read from wide-700.png.
  std::string stem = dir + "/" + c.name.substr(0, c.name.size() - 7);
  for (uint32_t frame : {1u, 700u, ClosingFrame}) {
    SCOPED_TRACE(frame);
    host::IndexedImage png = ReadPng(stem + "-" + std::to_string(frame) + ".png");
    ASSERT_EQ(std::make_pair(png.width, png.height), std::make_pair(uint32_t(c.width), uint32_t(c.height)));
    EXPECT_EQ(std::make_pair(png.aspectX, png.aspectY), std::make_pair(c.aspectX, c.aspectY));
    // Text is not made of the graphics' blocks, so it is compared as it stands and skips the
    // scaling back.
    if (frame == ClosingFrame) {
      EXPECT_TRUE(png.pixels == expectedText.pixels) << "the closing text in the same frame";
      continue;
    }
    auto screen = Downscaled(png.pixels, c.width, c.height, c.blockWidth, c.blockHeight);
    ASSERT_TRUE(screen) << "every pixel a whole block";
    if (frame == 1) {
      EXPECT_TRUE(*screen == first.pixels) << "image 1 as --shot writes it";
    }
  }
}

// A GIF at each shape: a player's canvas after each frame is the image.
TEST(CaptureFrames, AGifHoldsItsImagesAndItsTextAtOneSize) {
  // Each size is 320 x 200 times the block, so 5 x 6 gives 1600 x 1200. Square pixels leave the
  // wide GIF's size unchanged.
  const RecordedShape cases[] = {
      {{}, "wide.gif", 640, 400, 2, 2, 0, 0},
      {{"--record-aspect", "4:3"}, "tall.gif", 1600, 1200, 5, 6, 0, 0},
      {{"--record-aspect", "16:10", "--record-scale", "1"}, "small.gif", 320, 200, 1, 1, 0, 0},
      {{"--square-pixels"}, "square.gif", 640, 400, 2, 2, 0, 0},
  };
  // A failed ASSERT returns from the helper only, so the remaining shapes are still checked.
  for (const RecordedShape& c : cases) CheckRecordedShape(c);
}

TEST(CaptureFrames, APngSequenceHoldsItsImagesAndItsTextAtOneSize) {
  CheckRecordedShape({{}, "wide-%d.png", 640, 400, 2, 2, 6, 5});
}

TEST(CaptureFrames, AFourByThreePngSequenceHoldsItsImagesAndItsTextAtOneSize) {
  // The 5 x 6 block already gives the picture its 4:3 form, so the file's own pixels are square,
  // unlike the 6:5 of the wide sequence.
  CheckRecordedShape({{"--record-aspect", "4:3"}, "tall-%d.png", 1600, 1200, 5, 6, 1, 1});
}

}  // namespace
