// The window's details as a user meets them: what it keeps of a run that
// it ended, what its title and standard error say, and its size rules.
#include <gif_lib.h>
#include <png.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "tests/record/record_support.h"
#include "tests/window/window_support.h"

namespace {

using testing_support::Crc;
using testing_support::Downscaled;
using testing_support::Entries;
using testing_support::GifFrame;
using testing_support::Patience;
using testing_support::ReadGif;
using testing_support::ReadTrace;
using testing_support::RunLoader;
using testing_support::RunningLoader;
using testing_support::SixBit;
using testing_support::StartLoader;
using testing_support::TempDir;
using testing_support::WindowPlayer;

const char* const Clock = testing_support::WindowClock;

// The count of images that the line naming a kept recording gives.
uint32_t ImagesKept(const std::string& err, const std::string& path) {
  const std::string said = "loader: the run was ended after ";
  size_t at = err.find(said);
  if (at == std::string::npos || err.find("their recording is kept as " + path + "\n") == std::string::npos) {
    return 0;
  }
  return static_cast<uint32_t>(std::stoul(err.substr(at + said.size())));
}

// Closed during the show (once it has come out of its black opening, image
// 42), the window still finishes its recording: the images up to there, no
// closing still, and a line that says where it went; the trace of a run
// that did not end is still not written.
TEST_F(WindowPlayer, ARecordingOfARunEndedByClosingTheWindowIsKept) {
  std::string dir = TempDir();
  ASSERT_EQ(RunLoader({"--headless", "--clock", Clock, "--trace", dir + "/keyless"}).exitCode, 0);
  auto trace = ReadTrace(dir + "/keyless");
  for (const char* name : {"show.gif", "show.mp4", "frames/%05d.png"}) {
    SCOPED_TRACE(name);
    std::string path = dir + "/" + name;
    if (std::string(name).rfind("frames/", 0) == 0) {
      ASSERT_EQ(::mkdir((dir + "/frames").c_str(), 0755), 0);
    }
    RunningLoader loader;
    Window window =
        StartShowing(loader, {"--clock", Clock, "--scale", "1", "--record", path, "--trace", dir + "/trace"});
    ASSERT_NE(window, 0u) << loader.Err();
    ASSERT_TRUE(display.WaitForBlack(window, false));
    display.Close(window);
    auto result = loader.Wait();
    EXPECT_EQ(result.exitCode, 255) << result.err;
    EXPECT_EQ(result.out, "") << "no closing text";
    uint32_t images = ImagesKept(result.err, path);
    EXPECT_GE(images, 42u) << result.err;
    EXPECT_FALSE(testing_support::FileExists(dir + "/trace")) << "no trace of a run that did not end";
    if (std::string(name) == "show.gif") {
      uint32_t last = 0;
      double end = 0;  // in hundredths
      int width = 0, height = 0;
      ASSERT_TRUE(ReadGif(path, width, height, [&](const GifFrame& frame) {
        ASSERT_TRUE(trace.count(frame.image)) << frame.image;
        auto screen = Downscaled(frame.canvas, width, height, 2);
        ASSERT_TRUE(screen);
        EXPECT_EQ(Crc(screen->data(), screen->size()), trace.at(frame.image).screen) << frame.image;
        EXPECT_EQ(Crc(SixBit(frame.palette).data(), 768), trace.at(frame.image).dac) << frame.image;
        last = frame.image;
        end += frame.delay;
      }));
      EXPECT_LE(last, images) << "up to the last image, and no still after it";
      EXPECT_LE(std::fabs(end - images * 1.4268185), 1.0) << "the last frame lasts to the last image's end";
    } else if (std::string(name) == "show.mp4") {
      AVFormatContext* format = nullptr;
      ASSERT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0);
      ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
      AVStream* stream = format->streams[0];
      EXPECT_NEAR(stream->duration * av_q2d(stream->time_base), images / 70.086, 0.001)
          << "one frame an image, and no still after them";
      avformat_close_input(&format);
    } else {
      std::vector<std::string> frames = Entries(dir + "/frames");
      EXPECT_EQ(frames.size(), images) << "a frame an image, and no still after them";
      char last[32];
      std::snprintf(last, sizeof last, "%05u.png", images);
      EXPECT_TRUE(testing_support::FileExists(dir + "/frames/" + last));
    }
  }
}

const char* const Name = "The TAVISK Loader";

// Named as the program, with the details of how it shows the show only for
// --verbose; never smaller than the picture at scale 1, and never larger
// than the screen, saying so when a scale asked for would be.
TEST_F(WindowPlayer, TheWindowIsNamedKeepsAMinimumAndFitsTheScreen) {
  struct Case {
    std::vector<std::string> options;
    int width, height, minimumWidth, minimumHeight;
    std::string said;  // on standard error, besides the hold
  };
  const Case cases[] = {
      {{}, 1600, 1200, 320, 240, ""},
      {{"--scale", "16"},
       1600,
       1200,
       320,
       240,
       "loader: --scale 16 makes a window of 5120 x 3840, larger than the screen's 1920 x 1200; using "
       "--scale 5\n"},
      {{"--scale", "9", "--square-pixels"},
       1920,
       1200,
       320,
       200,
       "loader: --scale 9 makes a window of 2880 x 1800, larger than the screen's 1920 x 1200; using --scale "
       "6\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    RunningLoader loader;
    Window window = StartHolding(loader, 1, c.options);
    ASSERT_NE(window, 0u) << loader.Err();
    EXPECT_EQ(display.Title(window), Name);
    XWindowAttributes size = display.Geometry(window);
    EXPECT_EQ(std::make_pair(size.width, size.height), std::make_pair(c.width, c.height));
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display.X(), window, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(std::make_pair(hints.min_width, hints.min_height),
              std::make_pair(c.minimumWidth, c.minimumHeight));
    display.Close(window);
    auto result = loader.Wait();
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.err, c.said + "loader: holding image 1\n") << "no details without --verbose";
  }
}

// The icon is the logo's large letters, as tools/make_icons draws them for
// the desktop: what the window manager reads in _NET_WM_ICON (width,
// height, then a 0xAARRGGBB a pixel).
TEST_F(WindowPlayer, TheWindowsIconIsTheLogosLetters) {
  std::string dir = TempDir();
  std::string made = dir + "/icon-%d.png";
  ASSERT_EQ(
      std::system((std::string(MAKE_ICONS_BINARY) + " " + LOADER_SOURCE_DIR + "/art/logo.png " + made + " 64")
                      .c_str()),
      0);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&png, (dir + "/icon-64.png").c_str()), 0) << png.message;
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  ASSERT_NE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr), 0) << png.message;
  std::vector<unsigned long> expected = {64, 64};
  for (size_t i = 0; i < rgb.size(); i += 3) {
    expected.push_back(0xFF000000ul | static_cast<unsigned long>(rgb[i]) << 16 |
                       static_cast<unsigned long>(rgb[i + 1]) << 8 | rgb[i + 2]);
  }

  RunningLoader loader;
  Window window = StartHolding(loader, 1, {"--scale", "1"});
  ASSERT_NE(window, 0u) << loader.Err();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(display.X(), window, XInternAtom(display.X(), "_NET_WM_ICON", False), 0,
                               1 << 20, False, XA_CARDINAL, &type, &format, &count, &left, &data),
            Success);
  ASSERT_NE(data, nullptr) << "no icon";
  // Xlib hands 32-bit items over as longs, sign-extended.
  std::vector<unsigned long> icon;
  for (unsigned long i = 0; i < count; ++i)
    icon.push_back(reinterpret_cast<unsigned long*>(data)[i] & 0xFFFFFFFFul);
  XFree(data);
  EXPECT_EQ(format, 32);
  EXPECT_TRUE(icon == expected) << icon.size() << " numbers against " << expected.size();
  display.Close(window);
  EXPECT_EQ(loader.Wait().exitCode, 255);
  std::remove((dir + "/icon-64.png").c_str());
  ::rmdir(dir.c_str());
}

// The first break is the program's, which ends at its next key taken or
// line written: the title says at once that it is pending, and then that
// the break ended the program, whose screen it leaves empty. Paused, the
// show takes the break as it plays on: in its opening, whose wipe takes
// the zero word that the break leaves, the program ends there at once.
TEST_F(WindowPlayer, APendingBreakIsSaidAtOnceInTheTitle) {
  RunningLoader loader;
  Window window = StartShowing(loader, {"--clock", Clock, "--scale", "1"});
  ASSERT_NE(window, 0u) << loader.Err();
  EXPECT_EQ(display.Title(window), Name);
  size_t said = loader.Err().size();
  display.PressKey(window, XK_Pause);
  ASSERT_NE(testing_support::PausedAt(loader, said), 0u) << loader.Err();
  display.PressWithControl(window, XK_c);
  EXPECT_TRUE(display.WaitForTitle(window, "break: the program ends at its next key or line"))
      << display.Title(window);
  EXPECT_EQ(::waitpid(loader.pid, nullptr, WNOHANG), 0) << "the paused show waits";
  display.PressKey(window, XK_Pause);
  EXPECT_TRUE(display.WaitForTitle(window, "ended by Ctrl-Break")) << display.Title(window);
  EXPECT_TRUE(loader.WaitForErr("the program has ended with exit code 255", Patience)) << loader.Err();
  display.Close(window);
  auto result = loader.Wait();
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(result.out, "") << "broken off before its closing text";
}

// A screenshot that cannot be saved (here: its folder is gone) is told in
// the title for a few seconds, as well as on standard error.
TEST_F(WindowPlayer, AFailedScreenshotIsToldInTheTitle) {
  RunningLoader loader;
  std::string shots = TempDir();
  Window window = StartHolding(loader, 101, {"--scale", "1", "--screenshot-dir", shots});
  ASSERT_NE(window, 0u) << loader.Err();
  ASSERT_EQ(::rmdir(shots.c_str()), 0);
  display.PressKey(window, XK_F12);
  EXPECT_TRUE(display.WaitForTitle(window, "The TAVISK Loader - cannot save a screenshot as " + shots))
      << display.Title(window);
  EXPECT_TRUE(loader.WaitForErr("loader: cannot save a screenshot as " + shots, Patience)) << loader.Err();
  EXPECT_TRUE(display.WaitForTitle(window, "cannot save", true)) << "then the name alone again";
  EXPECT_EQ(display.Title(window), Name);
  display.Close(window);
  EXPECT_EQ(loader.Wait().exitCode, 255);
}

}  // namespace
