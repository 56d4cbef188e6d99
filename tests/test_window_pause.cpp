// Pausing the window's show, stepping and seeking in it, and saving the run
// watched as a replay, with keys sent through an X server of the test's own
// (Xvfb).
#include <chrono>

#include "host/window/pause_overlay.h"
#include "tests/window/window_support.h"

namespace {

using testing_support::Differences;
using testing_support::Expected;
using testing_support::HeadlessShot;
using testing_support::HeadlessTrace;
using testing_support::ReadFile;
using testing_support::RunLoader;
using testing_support::RunningLoader;
using testing_support::Screenshots;
using testing_support::StartLoader;
using testing_support::TempDir;
using testing_support::WindowPlayer;

const char* const Clock = testing_support::WindowClock;

// What a paused window shows at image n: the image as the headless run's
// shot has it, and the pause's overlay over it.
std::vector<uint32_t> PausedAt(uint32_t image, int width, int height) {
  host::Picture picture;
  HeadlessShot(static_cast<int>(image), picture);
  std::vector<uint32_t> expected = Expected(picture, width, height, false);
  host::OverlayPixels overlay = host::DrawOverlay(host::PauseText(image, "vga"), width, height);
  for (int y = 0; y < overlay.height; ++y) {
    for (int x = 0; x < overlay.width; ++x) {
      expected[static_cast<size_t>(overlay.y + y) * width + overlay.x + x] =
          overlay.rgb[static_cast<size_t>(y) * overlay.width + x];
    }
  }
  return expected;
}

// Waits until the window shows the paused image n; the pixels that still
// differ then.
size_t WaitUntilPausedAt(const testing_support::VirtualDisplay& display, Window window, uint32_t image) {
  int width = 0, height = 0;
  display.Grab(window, width, height);
  std::vector<uint32_t> expected = PausedAt(image, width, height);
  size_t differences = SIZE_MAX;
  for (int tries = 0; tries < 100 && differences != 0; ++tries) {
    ::usleep(50000);
    differences = Differences(display.Grab(window, width, height), expected);
  }
  return differences;
}

// Paused, each move shows the image it goes to, the overlay over it; a
// screenshot has the image alone; played on from a seek back, the run is
// the straight one.
TEST_F(WindowPlayer, PausedStepsAndSeeksShowTheImagesOfAStraightRun) {
  std::string dir = TempDir();
  RunningLoader loader;
  loader.workingDir = dir;
  Window window = StartShowing(
      loader, {"--clock", Clock, "--scale", "2", "--linger", "0", "--trace", dir + "/window.trace"});
  ASSERT_NE(window, 0u) << loader.Err();
  ::usleep(500000);
  display.PressKey(window, XK_Pause);
  struct Move {
    KeySym key;
    uint32_t image;
  };
  const Move moves[] = {
      {XK_Home, 1},     {XK_Right, 2},    {XK_Right, 3}, {XK_Next, 73}, {XK_Left, 72}, {XK_End, 1268},
      {XK_Right, 1268}, {XK_Prior, 1198}, {XK_Home, 1},  {XK_Prior, 1}, {XK_Next, 71},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE("image " + std::to_string(move.image));
    display.PressKey(window, move.key);
    ASSERT_EQ(WaitUntilPausedAt(display, window, move.image), 0u);
  }
  display.PressKey(window, XK_F12);
  auto shots = Screenshots(loader, 1);
  ASSERT_EQ(shots.size(), 1u) << loader.Err();
  host::Picture picture;
  HeadlessShot(71, picture);
  EXPECT_EQ(shots[0].pixels, picture.pixels) << "the image without the overlay";
  display.PressKey(window, XK_space);
  ::usleep(200000);
  display.PressKey(window, XK_Pause);
  auto result = loader.Wait(60000);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFile(dir + "/window.trace"), HeadlessTrace({"--clock", Clock}))
      << "played on from image 71 after seeks back and forth: the straight run; the space bar, "
         "pressed while paused, never reached the show";
}

// Keys given through the X server, a seek back to the start and a key that
// replaces the later ones: the replay saved plays the same trace headless.
TEST_F(WindowPlayer, ASavedReplayPlaysTheWindowsRunHeadless) {
  std::string dir = TempDir();
  RunningLoader loader;
  Window window = StartShowing(loader, {"--clock", Clock, "--scale", "2", "--linger", "0", "--trace",
                                        dir + "/window.trace", "--save-replay", dir + "/run.replay"});
  ASSERT_NE(window, 0u) << loader.Err();
  for (int i = 0; i < 2; ++i) {
    ::usleep(1500000);
    display.PressKey(window, XK_Return);
  }
  ::usleep(500000);
  display.PressKey(window, XK_Pause);
  display.PressKey(window, XK_Home);
  ASSERT_EQ(WaitUntilPausedAt(display, window, 1), 0u);
  display.PressKey(window, XK_Pause);
  ::usleep(700000);
  display.PressKey(window, XK_Escape);
  auto result = loader.Wait(60000);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  std::string replay = ReadFile(dir + "/run.replay");
  ASSERT_EQ(replay.rfind("loader replay 1\nclock 12:34:56.78\nmemory 544\nkey ", 0), 0u) << replay;
  EXPECT_EQ(replay.find("\nkey ", replay.find("\nkey ") + 1), std::string::npos)
      << "Escape, given where the first run was at a second and more, replaced both Enters:\n"
      << replay;
  EXPECT_NE(replay.find(" 0x011b\n"), std::string::npos) << replay;
  std::string windowTrace = ReadFile(dir + "/window.trace");
  EXPECT_NE(windowTrace, HeadlessTrace({"--clock", Clock})) << "the key changed the run";
  EXPECT_EQ(HeadlessTrace({"--replay", dir + "/run.replay"}), windowTrace);
}

}  // namespace
