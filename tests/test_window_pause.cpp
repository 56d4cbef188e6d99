// Pausing the window's show, stepping and seeking in it, and saving the run
// watched as a replay, with keys sent through an X server of the test's own
// (Xvfb).
#include <chrono>

#include "host/picture/capture_frame.h"
#include "host/window/pause_overlay.h"
#include "tests/window/window_support.h"

namespace {

using testing_support::Differences;
using testing_support::Expected;
using testing_support::HeadlessShot;
using testing_support::HeadlessTrace;
using testing_support::PausedAt;
using testing_support::ReadFile;
using testing_support::RunLoader;
using testing_support::RunningLoader;
using testing_support::Screenshots;
using testing_support::ShowPatience;
using testing_support::StartLoader;
using testing_support::TempDir;
using testing_support::WindowPlayer;

const char* const Clock = testing_support::WindowClock;

// What a paused window shows at image n: the image as the headless run's
// shot has it, and the pause's overlay over it.
std::vector<uint32_t> PausedPicture(uint32_t image, int width, int height) {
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
  XWindowAttributes size = display.Geometry(window);
  return display.WaitToShow(window, PausedPicture(image, size.width, size.height));
}

// Paused, each move shows the image it goes to, the overlay over it; a
// screenshot has the image alone; played on from a seek back, the run is
// the straight one. Where the show was paused does not matter: the first
// move goes to the first image.
TEST_F(WindowPlayer, PausedStepsAndSeeksShowTheImagesOfAStraightRun) {
  std::string dir = TempDir();
  RunningLoader loader;
  loader.workingDir = dir;
  Window window = StartShowing(
      loader, {"--clock", Clock, "--scale", "2", "--linger", "0", "--trace", dir + "/window.trace"});
  ASSERT_NE(window, 0u) << loader.Err();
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
  std::vector<uint8_t> doubled;  // F12 saves in the frame a GIF has, 640 x 400
  host::BlockScaled(picture.pixels.data(), {2, 2}, doubled);
  EXPECT_EQ(shots[0].pixels, doubled) << "the image without the overlay";
  // The window takes its keys in the order sent: the space bar while still
  // paused, then the Pause that plays on.
  display.PressKey(window, XK_space);
  display.PressKey(window, XK_Pause);
  auto result = loader.Wait(ShowPatience);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFile(dir + "/window.trace"), HeadlessTrace({"--clock", Clock}))
      << "played on from image 71 after seeks back and forth: the straight run; the space bar, "
         "pressed while paused, never reached the show";
}

// Keys given through the X server, a seek back to the start and a key that
// replaces the later ones: the replay saved plays the same trace headless.
// The Enters come once the show's screen has gone black after its first
// part (image 260 at the soonest), and the show takes them there: it goes
// on at once to its next part, out of the black, before it is paused. The
// Escape comes as soon as the show plays on from its first image again.
TEST_F(WindowPlayer, ASavedReplayPlaysTheWindowsRunHeadless) {
  std::string dir = TempDir();
  RunningLoader loader;
  Window window = StartShowing(loader, {"--clock", Clock, "--scale", "2", "--linger", "0", "--trace",
                                        dir + "/window.trace", "--save-replay", dir + "/run.replay"});
  ASSERT_NE(window, 0u) << loader.Err();
  ASSERT_TRUE(display.WaitForBlack(window, false)) << "out of the black opening";
  ASSERT_TRUE(display.WaitForBlack(window)) << "black again after the first part";
  display.PressKey(window, XK_Return);
  display.PressKey(window, XK_Return);
  ASSERT_TRUE(display.WaitForBlack(window, false)) << "on to the next part";
  size_t said = loader.Err().size();
  display.PressKey(window, XK_Pause);
  uint32_t paused = PausedAt(loader, said);
  EXPECT_GE(paused, 260u) << loader.Err();
  said = loader.Err().size();
  display.PressKey(window, XK_Home);
  ASSERT_EQ(PausedAt(loader, said), 1u) << loader.Err();
  ASSERT_EQ(WaitUntilPausedAt(display, window, 1), 0u);
  display.PressKey(window, XK_Pause);
  display.PressKey(window, XK_Escape);
  auto result = loader.Wait(ShowPatience);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  std::string replay = ReadFile(dir + "/run.replay");
  ASSERT_EQ(replay.rfind("loader replay 1\nclock 12:34:56.78\nmemory 544\nkey ", 0), 0u) << replay;
  EXPECT_EQ(replay.find("\nkey ", replay.find("\nkey ") + 1), std::string::npos)
      << "Escape, given where the first run was past image 260, replaced both Enters:\n"
      << replay;
  EXPECT_NE(replay.find(" 0x011b\n"), std::string::npos) << replay;
  std::string windowTrace = ReadFile(dir + "/window.trace");
  EXPECT_NE(windowTrace, HeadlessTrace({"--clock", Clock})) << "the key changed the run";
  EXPECT_EQ(HeadlessTrace({"--replay", dir + "/run.replay"}), windowTrace);
}

}  // namespace
