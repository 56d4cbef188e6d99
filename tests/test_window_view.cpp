// The window's view: its scalings, the keys that change the view while the
// show plays, and that none of those keys ever reaches the show, in an X
// server of the test's own (Xvfb).
#include "host/window/pause_overlay.h"
#include "tests/window/window_support.h"

namespace {

using testing_support::Differences;
using testing_support::Expected;
using testing_support::HeadlessShot;
using testing_support::HeadlessTrace;
using testing_support::ReadFile;
using testing_support::RunningLoader;
using testing_support::ShowPatience;
using testing_support::TempDir;
using testing_support::WindowPlayer;

const char* const Clock = testing_support::WindowClock;

// The picture with each pixel a block of across x down, centred in the
// window with black around: what whole multiples look like, made here
// without the scaler.
std::vector<uint32_t> Blocks(const host::Picture& picture, int width, int height, int across, int down) {
  std::vector<uint32_t> rgb, out(static_cast<size_t>(width) * height, 0);
  host::ToRgb32(picture, rgb);
  int left = (width - picture.width * across) / 2, top = (height - picture.height * down) / 2;
  for (int y = 0; y < picture.height * down; ++y) {
    for (int x = 0; x < picture.width * across; ++x) {
      out[static_cast<size_t>(top + y) * width + left + x] =
          rgb[static_cast<size_t>(y / down) * picture.width + x / across];
    }
  }
  return out;
}

// The overlay's message drawn over the expected picture.
void Overlay(std::vector<uint32_t>& pixels, int width, int height, const std::string& message) {
  host::OverlayPixels text = host::DrawOverlay({message}, width, height);
  for (int y = 0; y < text.height; ++y) {
    for (int x = 0; x < text.width; ++x) {
      pixels[static_cast<size_t>(text.y + y) * width + text.x + x] =
          text.rgb[static_cast<size_t>(y) * text.width + x];
    }
  }
}

// At 4:3 the multiples across and down differ, and where none gives 4:3
// exactly, the nearest shape is taken: 3 x 4 (960 x 800, 1.2:1) rather than
// 4 x 4 (1280 x 800, 1.6:1) in a window of 1280 x 960.
TEST_F(WindowPlayer, IntegerScalingShowsEveryPixelAsAWholeBlock) {
  struct Case {
    std::vector<std::string> options;
    int width, height, across, down;
  };
  const Case cases[] = {
      {{"--scale", "5"}, 1600, 1200, 5, 6},
      {{"--scale", "4"}, 1280, 960, 3, 4},
      {{"--scale", "3", "--square-pixels"}, 960, 600, 3, 3},
      {{"--scale", "1"}, 320, 240, 1, 1},
  };
  host::Picture picture;
  ASSERT_NO_FATAL_FAILURE(HeadlessShot(101, picture));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--scaling", "integer"});
    RunningLoader loader;
    Window window = StartHolding(loader, 101, options);
    ASSERT_NE(window, 0u) << loader.Err();
    ASSERT_TRUE(display.WaitForSize(window, c.width, c.height))
        << display.Geometry(window).width << " x " << display.Geometry(window).height;
    EXPECT_EQ(display.WaitToShow(window, Blocks(picture, c.width, c.height, c.across, c.down)), 0u);
    display.Close(window);
    EXPECT_EQ(loader.Wait().exitCode, 255);
  }
}

// Each key changes the view at once, says so in the title and over the
// picture for a few seconds, then the picture stands alone.
TEST_F(WindowPlayer, F9CyclesTheScalingsAndF10ThePixelShape) {
  host::Picture picture;
  ASSERT_NO_FATAL_FAILURE(HeadlessShot(101, picture));
  RunningLoader loader;
  Window window = StartHolding(loader, 101, {"--scale", "3"});
  ASSERT_NE(window, 0u) << loader.Err();
  int width = 960, height = 720;
  struct Step {
    KeySym key;
    const char* message;
    host::Scaling scaling;
    bool squarePixels;
  };
  const Step steps[] = {
      {XK_F9, "Scaling: integer", host::Scaling::Integer, false},
      {XK_F9, "Scaling: nearest", host::Scaling::Nearest, false},
      {XK_F10, "Pixels: square", host::Scaling::Nearest, true},
      {XK_F10, "Pixels: 4:3", host::Scaling::Nearest, false},
      {XK_F9, "Scaling: sharp", host::Scaling::Sharp, false},
  };
  std::vector<uint32_t> before = Expected(picture, width, height, false);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.message);
    display.PressKey(window, step.key);
    EXPECT_TRUE(display.WaitForTitle(window, step.message)) << display.Title(window);
    std::vector<uint32_t> expected = Expected(picture, width, height, step.squarePixels, step.scaling);
    EXPECT_NE(Differences(expected, before), 0u) << "each step shows the picture otherwise";
    before = expected;
    Overlay(expected, width, height, step.message);
    EXPECT_EQ(display.WaitToShow(window, expected), 0u);
  }
  EXPECT_TRUE(display.WaitForTitle(window, "Scaling", true)) << display.Title(window);
  EXPECT_EQ(display.WaitToShow(window, before), 0u) << "the message has gone from over the picture";
  display.Close(window);
  EXPECT_EQ(loader.Wait().exitCode, 255);
}

// The software surface (all that Xvfb offers) has no GPU for the look:
// it says so in one line, when asked by --look and by F8, and plays plain.
TEST_F(WindowPlayer, TheSoftwareSurfaceSaysTheLookNeedsAGpuAndPlaysPlain) {
  host::Picture picture;
  ASSERT_NO_FATAL_FAILURE(HeadlessShot(101, picture));
  RunningLoader loader;
  Window window = StartHolding(loader, 101, {"--scale", "2", "--look", "crt"});
  ASSERT_NE(window, 0u) << loader.Err();
  const std::string line = "loader: the CRT look needs a GPU; the window's software surface plays plain\n";
  auto count = [&] {
    std::string err = loader.Err();
    size_t n = 0;
    for (size_t at = err.find(line); at != std::string::npos; at = err.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(), 1u) << loader.Err();
  host::Shape size = host::ScaledWindow(2, false);
  ASSERT_TRUE(display.WaitForSize(window, size.width, size.height));
  EXPECT_EQ(display.WaitToShow(window, Expected(picture, size.width, size.height, false)), 0u);
  display.PressKey(window, XK_F8);
  EXPECT_TRUE(display.WaitForTitle(window, "Look: plain")) << display.Title(window);
  display.PressKey(window, XK_F8);
  EXPECT_TRUE(display.WaitForTitle(window, "needs a GPU")) << display.Title(window);
  EXPECT_EQ(count(), 2u) << loader.Err();
  EXPECT_EQ(display.WaitToShow(window, Expected(picture, size.width, size.height, false)), 0u);
  display.Close(window);
  EXPECT_EQ(loader.Wait().exitCode, 255);
}

// The view's keys are the window's own: a run with them pressed is the
// keyless run. Each is pressed once the window has said the one before,
// in the title, while the show plays.
TEST_F(WindowPlayer, TheViewsKeysNeverReachTheShow) {
  std::string dir = TempDir();
  RunningLoader loader;
  loader.workingDir = dir;
  Window window = StartShowing(
      loader, {"--clock", Clock, "--scale", "2", "--linger", "0", "--trace", dir + "/window.trace"});
  ASSERT_NE(window, 0u) << loader.Err();
  const std::pair<KeySym, const char*> keys[] = {
      {XK_F9, "Scaling: integer"}, {XK_F10, "Pixels: square"}, {XK_F8, "needs a GPU"},
      {XK_F9, "Scaling: nearest"}, {XK_F9, "Scaling: sharp"},  {XK_F10, "Pixels: 4:3"},
      {XK_F8, "Look: plain"},
  };
  for (const auto& [key, said] : keys) {
    display.PressKey(window, key);
    EXPECT_TRUE(display.WaitForTitle(window, said)) << display.Title(window);
  }
  EXPECT_EQ(::waitpid(loader.pid, nullptr, WNOHANG), 0) << "all of them while the show played";
  auto result = loader.Wait(ShowPatience);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFile(dir + "/window.trace"), HeadlessTrace({"--clock", Clock}));
}

}  // namespace
